#!/usr/bin/env bash
# The annotation workflow as a user meets it, on four small genomes: a phage
# (viral by size), a gzipped bacterial piece whose file name holds a space, a
# quote and a dollar sign, a three-record draft (--partial) and a protein file
# that fails. Two copies of the workflow stand for a checkout: one with the
# programs in its build/, one without (the programs on PATH only). Checked: the
# exit status and summary of a failed genome, the retry after the fix, reruns
# when arguments, mode or program change, the sample sheet's refusals, two
# files of one name, missing programs, a failing and a killed program mended
# in place, and that nothing is written beside the workflow.
# usage: workflow_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$(realpath "$1")
VASKEL_V=$(realpath "$2")
REPO=$(cd "$3/../.." && pwd)
if ! command -v snakemake >/dev/null; then
    [ "${CI:-}" = true ] && { echo "FAIL snakemake is not installed"; exit 1; }
    echo "snakemake not installed: skipped"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# Two outputs hold the same genes: equal but for the GFF3 line that records the command.
same() { [ -f "$1" ] && [ -f "$2" ] && cmp -s <(grep -v '^# .*command line:' "$1") <(grep -v '^# .*command line:' "$2"); }
BASE_PATH=$PATH
export LC_ALL=C

# A checkout with build/, one without, and a folder of programs for PATH.
mkdir -p built/build/bacterial built/build/viral bare bin
cp -r "$REPO/workflow" built/ && cp -r "$REPO/workflow" bare/
ln -s "$VASKEL" built/build/bacterial/vaskel
ln -s "$VASKEL_V" built/build/viral/vaskel_v
ln -s "$VASKEL" bin/vaskel
ln -s "$VASKEL_V" bin/vaskel_v

mkdir genomes
cp "$REPO/examples/phage_lambda.fna" genomes/lambda.fna
python3 - "$REPO/examples/ctra_duw3.fna" <<'PY'
import gzip, sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
with gzip.open("genomes/ctra piece (it's $HOME).fna.gz", "wt") as f:
    f.write(">piece part of the bundled genome\n" + seq[:250000] + "\n")
with open("genomes/draft.fna", "w") as f:
    for i, (a, b) in enumerate([(300000, 420000), (420000, 500000), (500000, 640000)]):
        f.write(">contig_%d\n%s\n" % (i + 1, seq[a:b]))
PY
printf '>p1 protein\nMKVLAAGIVGLLLAQSTHEWRDKPFYQNMRRLLEEIAKSGWPVTTHQ\n' >genomes/broken.fa
PIECE="ctra piece (it_s _HOME)"

wf() {  # LOG SNAKEFILE_TREE ARGS...: one run from the working folder, its status
    local log=$1 tree=$2
    shift 2
    snakemake -s "$tree/workflow/Snakefile" --cores 2 "$@" >"$log" 2>&1
}
annotated() {  # LOG: the genomes a run annotated, sorted, one line
    grep -A6 '^rule annotate:' "$1" | sed -n 's/^ *wildcards: name=//p' | sort | tr '\n' '|'
}
row() { awk -F'\t' -v n="$1" '$1 == n' "${2:-out}/summary.tsv"; }
field() { row "$1" "${3:-out}" | cut -f"$2"; }
direct() {  # PROGRAM GENOME TAG ARGS...: the program run by hand, for comparison
    local program=$1 genome=$2 tag=$3
    shift 3
    "$program" "$genome" "direct/$tag.txt" --gff "direct/$tag.gff" --faa "direct/$tag.faa" "$@" >"direct/$tag.console"
}
mkdir direct

# 1. The default run: programs from build/, one genome fails, the others go on.
wf run1.log built --config genomes=genomes out=out && fail "a run with a failed genome ended with status 0"
[ "$(wc -l <out/summary.tsv)" = 5 ] || fail "the summary has a header and four rows: $(cat out/summary.tsv)"
[ "$(row broken | cut -f2-6,8-)" = "					failed (exit 255)	vaskel_v --refine" ] \
    || fail "broken: marked failed, no length or GC: $(row broken)"
[ "$(cd out/broken && ls)" = broken.log ] || fail "broken left more than its log: $(ls out/broken)"
grep -q "holds no nucleotide sequence" out/broken/broken.log || fail "broken.log has the program's message"
[ "$(field lambda 8-)" = "ok	vaskel_v --refine" ] || fail "lambda: viral by size, --refine: $(row lambda)"
[ "$(field "$PIECE" 8-)" = "ok	vaskel --refine" ] || fail "piece: bacterial by size, --refine: $(row "$PIECE")"
[ "$(field draft 8-)" = "ok	vaskel --refine --partial" ] || fail "draft: --partial for three records: $(row draft)"
grep -q "^\\$ $work/built/build/bacterial/vaskel " "out/$PIECE/$PIECE.log" || fail "vaskel from build/"
# The outputs are the program's own, the summary its figures.
direct "$VASKEL" "genomes/ctra piece (it's \$HOME).fna.gz" piece --refine
direct "$VASKEL" genomes/draft.fna draft --refine --partial
direct "$VASKEL_V" genomes/lambda.fna lambda --refine
for pair in "piece:$PIECE" draft:draft lambda:lambda; do
    tag=${pair%%:*} name=${pair#*:}
    for ending in gff faa txt; do
        same "direct/$tag.$ending" "out/$name/$name.$ending" || fail "$name.$ending differs from the program's own run"
    done
    length=$(grep -o 'genome[^:]*:  *[0-9]*$' "direct/$tag.console" | grep -o '[0-9]*$')
    gc=$(grep -o 'GC content of the genome: *[0-9.]*' "direct/$tag.console" | awk '{ printf "%.4f", $NF / 100 }')
    [ "$(field "$name" 2-3)" = "$length	$gc" ] || fail "$name: length and GC as the program printed them: $(row "$name")"
    [ "$(field "$name" 4)" = "$(grep -c '^##sequence-region' "direct/$tag.gff")" ] || fail "$name: records"
    [ "$(field "$name" 5)" = "$(grep -c '	CDS	' "direct/$tag.gff")" ] || fail "$name: genes"
done
[ -d .snakemake ] || fail "Snakemake's folder is in the working folder"
[ -e built/.snakemake ] || [ -e built/workflow/.snakemake ] && fail "the run wrote .snakemake beside the workflow"
[ -e built/workflow/scripts/__pycache__ ] && fail "the run wrote __pycache__ beside the scripts"

# 2. The fix and the rerun: only the failed genome again, and an honest 0.
cp genomes/lambda.fna genomes/broken.fa
wf run2.log built --config genomes=genomes out=out || fail "the rerun after the fix: $(tail -n 5 run2.log)"
[ "$(annotated run2.log)" = "broken|" ] || fail "the rerun annotates the failed genome only: $(annotated run2.log)"
[ "$(field broken 8)" = ok ] || fail "broken ok after the fix"
wf run3.log built --config genomes=genomes out=out || fail "a run with nothing to do"
[ "$(annotated run3.log)" = "" ] || fail "nothing to do, yet annotated: $(annotated run3.log)"

# 3. Arguments, mode and program path rerun the genomes they concern; threads do not.
cmp_out() { same "direct/$1.gff" "out/$2/$2.gff" || fail "$2.gff is not the program's own with $3"; }
wf run4.log built --config genomes=genomes out=out vaskel_args="-g 120" || fail "vaskel_args run"
[ "$(annotated run4.log)" = "$PIECE|draft|" ] || fail "vaskel_args reruns the bacterial genomes: $(annotated run4.log)"
direct "$VASKEL" "genomes/ctra piece (it's \$HOME).fna.gz" piece_g120 --refine -g 120
cmp_out piece_g120 "$PIECE" "-g 120"
[ "$(field "$PIECE" 9)" = "vaskel --refine -g 120" ] || fail "the summary names the arguments: $(row "$PIECE")"
wf run5.log built --config genomes=genomes out=out refine=false || fail "refine=false run"
[ "$(annotated run5.log)" = "broken|$PIECE|draft|lambda|" ] || fail "refine=false reruns all: $(annotated run5.log)"
direct "$VASKEL_V" genomes/lambda.fna lambda_default
cmp_out lambda_default lambda "the original method"
[ "$(field draft 9)" = "vaskel --partial" ] || fail "draft without --refine: $(row draft)"
wf run6.log built --config genomes=genomes out=out refine=false vaskel_v="$work/bin/vaskel_v" threads=2 \
    || fail "program path run"
[ "$(annotated run6.log)" = "broken|lambda|" ] || fail "a new vaskel_v path reruns the viral genomes: $(annotated run6.log)"

# 4. Programs on PATH only (no build/): the same results; on neither: an error before any job.
PATH="$work/bin:$BASE_PATH" wf run7.log bare --config genomes=genomes out=out_path \
    || fail "programs on PATH: $(tail -n 5 run7.log)"
grep -q "^\\$ $work/bin/vaskel_v " out_path/lambda/lambda.log || fail "vaskel_v from PATH"
for pair in "piece:$PIECE" draft:draft lambda:lambda; do
    same "direct/${pair%%:*}.gff" "out_path/${pair#*:}/${pair#*:}.gff" || fail "${pair#*:} from PATH differs"
done
if PATH=$BASE_PATH command -v vaskel >/dev/null; then
    echo "note: vaskel is installed on this machine's PATH; the missing-program case is skipped"
else
    wf run8.log bare --config genomes=genomes out=out_none && fail "no programs, yet status 0"
    grep -q "vaskel: found neither in $work/bare/build/bacterial/vaskel nor the search path" run8.log \
        || fail "no programs: the message says where it looked: $(tail -n 3 run8.log)"
    [ -e out_none ] && fail "no programs, yet output was written"
fi
wf run9.log built --config genomes=genomes out=out_bad vaskel=/nonexistent/vaskel && fail "a missing vaskel= path"
grep -q "vaskel=/nonexistent/vaskel: no such program" run9.log || fail "a missing vaskel= path is named"

# 5. The sample sheet: kinds, refusals; two files of one name.
printf 'name\tpath\tkind\nlam\tgenomes/lambda.fna\tbacterial\ndraft v2\tgenomes/draft.fna\tviral\n' >sheet.tsv
wf run10.log built --config samples=sheet.tsv out=out_sheet || fail "sample sheet run: $(tail -n 5 run10.log)"
[ "$(field lam 9 out_sheet)" = "vaskel --refine" ] || fail "lam: bacterial by the sheet: $(row lam out_sheet)"
[ "$(field "draft v2" 9 out_sheet)" = "vaskel_v --refine --partial" ] || fail "draft v2: viral by the sheet"
while IFS='|' read -r case sheet message; do
    printf "$sheet" >bad.tsv
    wf run_bad.log built --config samples=bad.tsv out=out_bad && fail "$case: status 0"
    grep -qF "$message" run_bad.log || fail "$case: no message '$message': $(grep -i error run_bad.log | head -n 3)"
    [ -e out_bad ] && fail "$case: output written before the refusal"
done <<EOF
unknown kind|name\tpath\tkind\nlam\tgenomes/lambda.fna\t\nphi\tgenomes/lambda.fna\tphage\n|bad.tsv, row 3 (phi): unknown kind 'phage'
one name twice|name\tpath\tkind\nlam\tgenomes/lambda.fna\t\nlam\tgenomes/draft.fna\t\n|bad.tsv, row 3 (lam) and row 2 both name the sample 'lam'
missing genome|name\tpath\nlam\tgenomes/nothing.fna\n|bad.tsv, row 2 (lam): no genome file $work/genomes/nothing.fna
EOF
mkdir twins
cp genomes/lambda.fna twins/a.fna
gzip -c genomes/lambda.fna >twins/a.fna.gz
wf run11.log built --config genomes=twins out=out_twins && fail "two files of one name: status 0"
grep -qF "$work/twins/a.fna and $work/twins/a.fna.gz both give the sample name 'a'" run11.log \
    || fail "two files of one name are both named: $(grep -i error run11.log | head -n 3)"
[ -e out_twins ] && fail "two files of one name: output written"

# 6. A program that fails or is killed, then mended in place (same path, same
# arguments): the others finish, the summary says how each ended, status 1;
# the next run annotates exactly the two again.
flaky() {  # BODY: the stand-in for vaskel_v
    printf '#!/usr/bin/env bash\n%s\nexec "%s" "$@"\n' "$1" "$VASKEL_V" >bin/flaky
    chmod +x bin/flaky
}
flaky 'case $(basename "$1") in victim.*) kill -9 $$ ;; failing.*) exit 3 ;; esac'
mkdir kill
for name in victim failing lambda; do cp genomes/lambda.fna kill/$name.fna; done
wf run12.log built --keep-going --config genomes=kill out=out_kill vaskel_v="$work/bin/flaky" \
    && fail "a killed program: status 0"
[ "$(field victim 8 out_kill)" = "failed (signal 9)" ] || fail "victim: killed by signal 9: $(row victim out_kill)"
[ "$(field failing 8 out_kill)" = "failed (exit 3)" ] || fail "failing: exit 3: $(row failing out_kill)"
[ "$(field lambda 8 out_kill)" = ok ] || fail "lambda annotated beside the killed genome"
flaky ''
wf run13.log built --config genomes=kill out=out_kill vaskel_v="$work/bin/flaky" || fail "the mended program"
[ "$(annotated run13.log)" = "failing|victim|" ] || fail "the failed genomes again, only: $(annotated run13.log)"

# 7. The repository's own copy, run from a working folder, writes nothing into the repository.
had_cache=$([ -e "$REPO/workflow/scripts/__pycache__" ] && echo yes)
had_state=$([ -e "$REPO/.snakemake" ] && echo yes)
snakemake -s "$REPO/workflow/Snakefile" --cores 2 --config genomes=kill out=out_repo vaskel="$VASKEL" vaskel_v="$VASKEL_V" \
    >run14.log 2>&1 || fail "the repository's workflow: $(tail -n 5 run14.log)"
[ -z "$had_cache" ] && [ -e "$REPO/workflow/scripts/__pycache__" ] && fail "__pycache__ written into the repository"
[ -z "$had_state" ] && [ -e "$REPO/.snakemake" ] && fail ".snakemake written into the repository"

echo "workflow: $failures failure(s)"
[ $failures = 0 ]
