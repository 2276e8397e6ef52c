#!/usr/bin/env bash
# vaskel --meta on a bundled set of contigs, and saved --refine models, as a
# user meets them: the pinned genes of every record; the same output on any
# number of threads and for a record alone as inside the file; annotation
# outputs that check against the input; a record or a file without genes gives
# status 0; a saved --refine model predicts its training run's genes again,
# and a model of the wrong kind, version or code is refused before anything is written.
# usage: meta_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$1
HERE=$3
# shellcheck source=drafts/common.sh
. "$HERE/drafts/common.sh"
contigs=$HERE/meta/contigs.fna
genome=$EXAMPLES/ctra_duw3.fna

same() { cmp -s "$2" "$3" || fail "$1: $2 and $3 differ"; }
# GFF3 without its command-line comment, which names the run's own files
body() { grep -v '^# vaskel .*command line' "$1" >"$1.body"; }
same_gff() { body "$2"; body "$3"; same "$1" "$2.body" "$3.body"; }
run() {
    local name=$1
    shift
    "$VASKEL" "$@" >$name.stdout 2>$name.stderr </dev/null || fail "$name: status $?: $(tail -1 $name.stderr)"
}
cds() { grep $'\tCDS\t' "$1" | cut -f 1,3-9; }

# The pinned genes of the contigs; valid GFF3, FASTA that matches the input, an SVG picture.
run meta "$contigs" meta.txt --meta --partial --gff meta.gff --faa meta.faa --fna meta.fna --plot meta.svg
same "--meta table" meta.txt "$HERE/meta/contigs.table"
body meta.gff
same "--meta GFF3" meta.gff.body "$HERE/meta/contigs.gff"
validate meta.gff "--meta"
$CHECK "$contigs" meta.gff meta.faa meta.fna || fail "--meta: the annotation does not check against the input"
if command -v xmllint >/dev/null; then xmllint --noout meta.svg || fail "--meta: the picture is not valid XML"; fi
grep -q "^Models chosen (records): " meta.stdout || fail "--meta: no line of the models chosen"

# Any number of threads, the same files.
run threads "$contigs" threads.txt --meta --partial --gff threads.gff --faa threads.faa --threads 4
same "--threads 4 table" meta.txt threads.txt
same_gff "--threads 4 GFF3" meta.gff threads.gff
same "--threads 4 proteins" meta.faa threads.faa

# A record alone gets the genes it gets inside the file.
name=$(grep '^>' "$contigs" | sed -n 3p | cut -c 2- | cut -d ' ' -f 1)
awk -v n=">$name" '/^>/ { keep = ($1 == n) } keep' "$contigs" >alone.fna
run alone alone.fna alone.txt --meta --partial --gff alone.gff
cds alone.gff >alone.cds
cds meta.gff | awk -v n="$name" '$1 == n' >inside.cds
[ -s alone.cds ] || fail "record $name alone: no gene"
same "record $name alone" alone.cds inside.cds

# Other genetic codes and complete genes only.
run code4 "$contigs" code4.txt --meta --code 4 --gff code4.gff --faa code4.faa --fna code4.fna
$CHECK "$contigs" code4.gff code4.faa code4.fna --code 4 || fail "--meta --code 4: the annotation does not check"
run complete "$contigs" complete.txt --meta --gff complete.gff
grep $'\tCDS\t' complete.gff | grep -qv 'partial=00' && fail "--meta without --partial: a partial gene"

# A record too short for a gene: no gene, no error, a note.
printf '>tiny\nacgtacgtaaatttgggcccatgaaataa\n' >tiny.fna
run tiny tiny.fna tiny.txt --meta --gff tiny.gff
grep -q "^Note: no record holds a gene" tiny.stdout || fail "a file without genes: no note"
grep -c $'\tCDS\t' tiny.gff | grep -qx 0 || fail "a file without genes: genes"

# A genome too short to train on: where the default stages fail (a 3 kb
# contig), --meta's genes with a note; where they find genes (60 kb), theirs.
piece() {
    python3 - "$genome" "$1" "$2" <<'PY'
import sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
print(">piece")
print(seq[int(sys.argv[2]):int(sys.argv[2]) + int(sys.argv[3])])
PY
}
piece 200000 3000 >short.fna
run short short.fna short.txt --gff short.gff
grep -q "^Note: the genome is too short (under 100000 bp) for the default stages" short.stdout ||
    fail "a 3 kb contig: no note"
grep -q "Fail to recognize" short.stdout short.stderr && fail "a 3 kb contig: the default's failure"
run shortmeta short.fna shortmeta.txt --meta --gff shortmeta.gff
[ -s short.gff ] && same_gff "a 3 kb contig: the genes of --meta" short.gff shortmeta.gff
[ "$(cds short.gff | wc -l)" -gt 0 ] || fail "a 3 kb contig: no gene"
piece 100000 60000 >sixty.fna
run sixty sixty.fna sixty.txt
grep -q "too short" sixty.stdout && fail "a 60 kb genome the default stages read: the note of --meta"
grep -q "Z_Index" sixty.txt || fail "a 60 kb genome the default stages read: not their table"

# --refine --save-model, then --refine --model: the genes of the training run, no training.
run train "$genome" train.txt --refine --gff train.gff --save-model ctra.refine
head -3 ctra.refine | tr '\n' ' ' | grep -qx 'vaskel-refine-models format 1 models 1 ' || fail "the --refine model's first lines"
run apply "$genome" apply.txt --refine --gff apply.gff --model ctra.refine
same "--refine --model table" apply.txt train.txt
same_gff "--refine --model GFF3" apply.gff train.gff
grep -q "seed ORFs" apply.stdout && fail "--refine --model trained"
# A set of models for --meta: the one model as a set of one.
run metamodel "$contigs" metamodel.txt --meta --partial --model ctra.refine
grep -q "^Models chosen (records): CG0037 13$" metamodel.stdout || fail "--meta --model: $(grep Models metamodel.stdout)"
run default "$genome" default.txt --save-model default.model

# refused MESSAGE ARGS...: status 255, the one error line, nothing written
refused() {
    local message=$1
    shift
    rm -rf refused && mkdir refused && cd refused || exit 1
    "$VASKEL" "$genome" out.txt --gff out.gff "$@" >stdout 2>stderr </dev/null
    local status=$?
    [ "$status" = 255 ] || fail "$*: status $status"
    [ -s stdout ] && fail "$*: printed $(head -1 stdout)"
    printf '%s\n' "$message" | cmp -s - stderr || fail "$*: standard error: $(cat stderr)"
    ls out.* >/dev/null 2>&1 && fail "$*: wrote $(ls out.*)"
    cd .. || exit 1
}
sed 's/^format 1$/format 2/' ctra.refine >newer.refine
sed '0,/^coding_constant /s/^coding_constant /coding_constant 1/' ctra.refine >damaged.refine
{ head -3 ctra.refine | sed 's/^models 1$/models 2/'; sed -n '4,$p' ctra.refine | head -n -1; sed -n '4,$p' ctra.refine | head -n -1; } >pair.body
python3 -c "
import sys
body = open('pair.body', 'rb').read()
h = 14695981039346656037
for c in body:
    h = ((h ^ c) * 1099511628211) % 2**64
open('pair.refine', 'wb').write(body + b'checksum %016x\n' % h)"
refused "ERROR!!! The model file '../default.model' holds the default method's model, not a --refine model (use it without --refine)." --refine --model ../default.model
refused "ERROR!!! The model file '../ctra.refine' holds a --refine model, not the default method's (use it with --refine or --meta)." --model ../ctra.refine
refused "ERROR!!! The model file '../newer.refine' was written in format version 2; this vaskel reads version 1." --refine --model ../newer.refine
refused "ERROR!!! The model file '../damaged.refine' is damaged (its checksum does not match)." --refine --model ../damaged.refine
refused "ERROR!!! The model file '../ctra.refine' was trained with translation table 11, not with 4 (see --code and -m)." --refine --model ../ctra.refine -m
refused "ERROR!!! The model file '../ctra.refine' was trained with translation table 11, not with 25 (see --code and -m)." --meta --model ../ctra.refine --code 25
refused "ERROR!!! The model file '../pair.refine' holds a set of 2 models; --refine --model takes one (a set goes with --meta)." --refine --model ../pair.refine
refused "ERROR!!! --meta learns nothing from the genome, so it has no model to save (--save-model).
Try '$VASKEL --help' for every option and its range." --meta --save-model out.model
run pairmeta "$contigs" pair.txt --meta --model pair.refine

[ $failures = 0 ] || { echo "$failures failures"; exit 1; }
echo "--meta and saved --refine models: all checks passed"
