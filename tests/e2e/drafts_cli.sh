#!/usr/bin/env bash
# Both programs on draft assemblies and with the outputs that pipelines read:
# records and gaps, gzip and standard input, GFF3 and FASTA with matching IDs,
# open gene ends, refused inputs, help and version, file names with folders.
# usage: drafts_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$1
VASKEL_V=$2
HERE=$3
# shellcheck source=drafts/common.sh
. "$HERE/drafts/common.sh"
expect_status() { [ "$1" = "$2" ] || fail "$3: status $1, expected $2"; }

# A draft of a genome: N records, a 100-N gap in every third, one record name
# that GFF3 must escape; gzip-compressed.
make_draft() {
    python3 - "$1" "$2" "$3" <<'PY'
import gzip, random, sys
source, records, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
seq = "".join(l.strip() for l in open(source) if not l.startswith(">"))
rng = random.Random(20261231)
cuts = sorted(rng.sample(range(2000, len(seq) - 2000), records - 1))
with gzip.open(out, "wt") as f:
    for i, (a, b) in enumerate(zip([0] + cuts, cuts + [len(seq)])):
        piece = seq[a:b]
        if i % 3 == 1:
            m = len(piece) // 2
            piece = piece[:m] + "N" * 100 + piece[m:]
        name = "contig,%d;x" % (i + 1) if i == 2 else "contig_%d" % (i + 1)
        f.write(">%s piece %d-%d\n" % (name, a + 1, b))
        for j in range(0, len(piece), 70):
            f.write(piece[j:j + 70] + "\n")
PY
}


# --- vaskel on a 12-record draft of the bundled genome, closed and open ends
make_draft "$EXAMPLES/ctra_duw3.fna" 12 draft.fna.gz
for mode in closed partial; do
    extra=(); [ $mode = partial ] && extra=(--partial)
    "$VASKEL" draft.fna.gz res_$mode.txt --gff $mode.gff --faa $mode.faa --fna $mode.fna "${extra[@]}" \
        >stdout 2>stderr </dev/null
    expect_status $? 0 "vaskel draft $mode"
    validate $mode.gff "vaskel draft $mode"
    $CHECK draft.fna.gz $mode.gff $mode.faa $mode.fna >check.txt || { fail "vaskel draft $mode"; cat check.txt; }
    [ "$(grep -c '^##sequence-region' $mode.gff)" = 12 ] || fail "vaskel draft $mode: one sequence-region per record"
    grep -q '^contig%2C3%3Bx	' $mode.gff || fail "vaskel draft $mode: seqid escaped"
done
grep -q 'partial=00' closed.gff || fail "closed ends give complete genes"
grep -q 'partial=[01]1\|partial=10' closed.gff && fail "closed ends give no partial gene"
grep -q 'partial=10\|partial=01' partial.gff || fail "--partial gives partial genes"
grep -q 'start_type=Edge' partial.gff || fail "--partial: a 5'-open gene starts at the Edge"

# Standard input and standard output: the same GFF3, console lines on standard error.
gunzip -c draft.fna.gz | "$VASKEL" - res_stdin.txt --gff - >stdin.gff 2>stdin.err
expect_status $? 0 "vaskel from standard input"
# Beyond the comment with the command line.
cmp -s <(grep -v '^# ' stdin.gff) <(grep -v '^# ' closed.gff) || fail "GFF3 on standard output differs from the file"
grep -q 'Runtime' stdin.err || fail "console lines go to standard error with --gff -"

# A single-record genome keeps the table it always had, whatever new outputs are asked for.
"$VASKEL" "$EXAMPLES/ctra_duw3.fna" whole.txt --gff whole.gff >/dev/null 2>&1
expect_status $? 0 "vaskel whole genome with --gff"
cmp -s whole.txt "$HERE/vaskel/ctra_duw3.table" || fail "the result table changed with --gff"
validate whole.gff "vaskel whole genome"

# Sequence files go beside a result file in a folder.
mkdir -p out
"$VASKEL" "$EXAMPLES/ctra_duw3.fna" out/res.txt -n -p >/dev/null 2>&1
expect_status $? 0 "vaskel out/res.txt -n -p"
[ -s out/gene_res.txt ] && [ -s out/protein_res.txt ] || fail "-n/-p files in the result file's folder"

# Refused inputs: damaged gzip, a protein FASTA, a binary file; nothing is written.
head -c 20000 draft.fna.gz >cut.fna.gz
printf '>p1 protein\nMKVLAAGIVGLLLAQSTHEWRDKPFYQNMRRLLEEIAKSGWPVTTHQ\n' >protein.faa
head -c 4000 "$VASKEL" >binary.bin
for input in cut.fna.gz protein.faa binary.bin; do
    for program in "$VASKEL" "$VASKEL_V"; do
        rm -f refused.txt refused.gff
        "$program" $input refused.txt --gff refused.gff >stdout 2>stderr </dev/null
        expect_status $? 255 "$(basename $program) $input"
        grep -q 'ERROR!!!' stdout stderr || fail "$(basename $program) $input: no error line"
        [ -e refused.txt ] || [ -e refused.gff ] && fail "$(basename $program) $input: a file was written"
    done
done

# Options: unknown long option, a missing value, an unsupported code, -m against --code.
for args in "--nope" "--gff" "--code 7" "-m --code 11" "--gff - --faa -"; do
    "$VASKEL" g.fa o.txt $args >stdout 2>stderr </dev/null
    expect_status $? 255 "vaskel $args"
    "$VASKEL_V" g.fa o.txt $args >stdout 2>stderr </dev/null
    expect_status $? 255 "vaskel_v $args"
done

"$VASKEL" g.fa o.txt --refine --model m.model >stdout 2>stderr </dev/null
expect_status $? 255 "vaskel --refine --model"
"$VASKEL_V" g.fa o.txt --model m.model >stdout 2>stderr </dev/null
expect_status $? 255 "vaskel_v --model"

# --help and --version: status 0, on standard output.
for program in "$VASKEL" "$VASKEL_V"; do
    "$program" --help >stdout 2>stderr
    expect_status $? 0 "$(basename $program) --help"
    grep -q -- '--gff FILE' stdout && grep -q -- ' -n ' stdout || fail "$(basename $program) --help lists old and new options"
    "$program" --version >stdout 2>stderr
    expect_status $? 0 "$(basename $program) --version"
    grep -q "^$(basename $program) [0-9]" stdout || fail "$(basename $program) --version"
done

# --- vaskel_v on the bundled phage cut into 3 records, by an absolute and a ./ name
make_draft "$EXAMPLES/phage_lambda.fna" 3 lambda3.fna.gz
"$VASKEL_V" "$work/lambda3.fna.gz" v.txt --gff v.gff --faa v.faa --fna v.fna >stdout 2>stderr </dev/null
expect_status $? 0 "vaskel_v draft by an absolute name"
validate v.gff "vaskel_v draft"
$CHECK lambda3.fna.gz v.gff v.faa v.fna >check.txt || { fail "vaskel_v draft"; cat check.txt; }
cp "$EXAMPLES/phage_lambda.fna" lambda.fna
"$VASKEL_V" ./lambda.fna v2.txt --gff v2.gff --partial --code 11 >stdout 2>stderr </dev/null
expect_status $? 0 "vaskel_v ./lambda.fna"
validate v2.gff "vaskel_v whole phage"

# --- other translation tables: genes end at the table's stop codons only, and
# the proteins are read with it (2: AGA and AGG stops, TGA tryptophan; 6: TAA and
# TAG glutamine)
for run in "vaskel_v lambda.fna 2" "vaskel_v lambda.fna 6 --refine" "vaskel $EXAMPLES/ctra_duw3.fna 2"; do
    set -- $run
    program=$VASKEL_V; [ $1 = vaskel ] && program=$VASKEL
    "$program" "$2" c$3.txt --code $3 --gff c$3.gff --faa c$3.faa --fna c$3.fna ${4:-} >stdout 2>stderr </dev/null
    expect_status $? 0 "$run"
    validate c$3.gff "$run"
    [ -s c$3.faa ] || fail "$run: no genes"
    $CHECK "$2" c$3.gff c$3.faa c$3.fna --code $3 >check.txt || { fail "$run"; cat check.txt; }
done
# Every NCBI table runs in both programs: genes, or (vaskel, a table of few
# stops on a small genome) the seed error; no protein holds a stop.
for code in 1 2 3 4 5 6 9 10 11 12 13 14 15 16 21 22 23 24 25 26 27 28 29 30 31 32 33; do
    for program in "$VASKEL" "$VASKEL_V"; do
        rm -f all.faa
        "$program" lambda.fna all.txt --code $code --faa all.faa >stdout 2>stderr </dev/null
        status=$?
        if [ $status = 0 ]; then
            grep -v '>' all.faa | grep -q '[*]' && fail "$(basename $program) --code $code: a protein holds a stop"
        elif [ $status != 255 ] || ! grep -q "No enough proper 'seed' ORFs" stderr; then
            fail "$(basename $program) --code $code: status $status"
        fi
    done
done
# Numbers without a table are refused before anything is written.
for code in 0 7 8 17 20 34 x; do
    for program in "$VASKEL" "$VASKEL_V"; do
        "$program" lambda.fna none.txt --code $code >stdout 2>stderr </dev/null
        expect_status $? 255 "$(basename $program) --code $code"
        grep -q -- "--code takes an NCBI translation table" stdout stderr || fail "$(basename $program) --code $code: no message"
        [ -e none.txt ] && fail "$(basename $program) --code $code: a file was written"
    done
done

echo "drafts: $failures failure(s)"
[ $failures = 0 ]
