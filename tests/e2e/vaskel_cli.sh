#!/usr/bin/env bash
# vaskel as a user meets it: command line, console, exit status and files.
# usage: vaskel_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$1
HERE=$3/vaskel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
checks=0

# check NAME EXPECTED_STATUS EXPECTED_STDOUT EXPECTED_STDERR -- ARGS...
check() {
    local name=$1 status=$2 out=$3 err=$4
    shift 5
    checks=$((checks + 1))
    "$VASKEL" "$@" >stdout 2>stderr </dev/null
    local got=$?
    if [ "$got" != "$status" ]; then echo "FAIL $name: status $got, expected $status"; failures=$((failures + 1)); fi
    if ! diff <(printf '%s' "$out") stdout >diff.txt; then echo "FAIL $name: standard output"; cat diff.txt; failures=$((failures + 1)); fi
    if ! diff <(printf '%s' "$err") stderr >diff.txt; then echo "FAIL $name: standard error"; cat diff.txt; failures=$((failures + 1)); fi
}

usage="USAGE: $VASKEL <genome-file> <output-file> [options] 
  Options are: 
    -g n   Set minimum gene length to n bp(default is 90).   
    -m     For mycoplasma genomes, consider the triplet TGA encodes Trptomphan.
    -n     Output nucleotide acid sequences of predicted genes in FASTA format.
    -p     Translate predicted genes into protein primary sequence.
    -e     Predicted essential genes in sequenced bacteria.
"
banner="
WELCOME TO THE PROTEIN-CODING GENE RECOGNITION SYSTEM OF VASKEL 3.0

"
# A refused command line ends with a pointer to --help.
hint="Try '$VASKEL --help' for every option and its range.
"
note="Note: Please define the minimum gene length between 30 and 1000 bp.
$hint"

check no-arguments 255 "$usage" "" --
check genome-only 255 "$usage" "" -- g.fa
check length-too-short 255 "" "$note" -- g.fa out.txt -g 29
check length-too-long 255 "" "$note" -- g.fa out.txt -g 1001
check length-not-a-number 255 "" "$note" -- g.fa out.txt -g abc
check length-missing 255 "" "ERROR: Bad minimum gene length -g
$hint" -- g.fa out.txt -g
check flag-after-error 255 "" "Unrecognized option -x
Unrecognized option -n
$hint" -- g.fa out.txt -x -n
check not-an-option 255 "" "Unrecognized option abc
$hint" -- g.fa out.txt abc
check missing-genome 255 "$banner" "Unrecognized option -x

ERROR!!! Can't open the genome data file 'missing.fa'.
" -- missing.fa out.txt -x -g 100

printf '>empty record\n\n0123 *-\n' >empty.fa
check empty-genome 255 "$banner" "
ERROR!!! The genome data file 'empty.fa' holds header lines but no sequence after them.
" -- empty.fa out.txt

printf '>gshort\nacgtacgtacgtatgaaataaacgt\n' >short.fa
check no-long-orf 255 "${banner}The base pairs number of the genome (bp):                         25
The GC content of the genome:                                 36.00%
The number of all the ORFs longer than  500 bp:                    0
" "
ERROR!!! No proper 'long' ORF can be extracted.
" -- short.fa out.txt

# A genome from a pipe, which can be read only once, reads the same as the file.
check genome-from-a-pipe 255 "${banner}The base pairs number of the genome (bp):                         25
The GC content of the genome:                                 36.00%
The number of all the ORFs longer than  500 bp:                    0
" "
ERROR!!! No proper 'long' ORF can be extracted.
" -- <(cat short.fa) out.txt

check output-is-the-genome 255 "" "ERROR!!! The output file 'short.fa' is the genome file itself.
" -- short.fa short.fa
if [ "$(cat short.fa)" != "$(printf '>gshort\nacgtacgtacgtatgaaataaacgt')" ]; then
    echo "FAIL output-is-the-genome: genome file changed"; failures=$((failures + 1))
fi
[ -e out.txt ] && { echo "FAIL: a failed run wrote out.txt"; failures=$((failures + 1)); }

# U is read as T (RNA); x is no nucleotide code.
printf '>gnonstandard\nacgtUxacg\n' >odd.fa
"$VASKEL" odd.fa out.txt >stdout 2>stderr
if ! diff <(printf '%s' "${banner}!!!NOTE: non-standard 15 DNA base codes of IUPAC-IUB. 
!!!      total number: 1
!!!      6 : x
!!!      We have replaced these nonstandard bases with 'n'.
The base pairs number of the genome (bp):                          9
The GC content of the genome:                                 44.44%
The number of all the ORFs longer than  500 bp:                    0
") stdout; then echo "FAIL non-standard report"; failures=$((failures + 1)); fi

# random.dat: a short file in the working folder is refused, never used; with
# none there or next to the program, the run stops.
genome=$3/../../examples/ctra_duw3.fna
mkdir alone && cp "$VASKEL" alone/vaskel
head -n 100 "$(dirname "$VASKEL")/random.dat" >random.dat
prefix="${banner}The base pairs number of the genome (bp):                    1042519
The GC content of the genome:                                 41.31%
The number of all the ORFs longer than  500 bp:                  711
"
check short-random-file 255 "$prefix" "
ERROR!!! The random numbers file 'random.dat' must hold 40000 numbers from 0 to 1.
" -- "$genome" out.txt
rm random.dat
VASKEL_SAVED=$VASKEL
VASKEL=$work/alone/vaskel
"$VASKEL" "$genome" out.txt >stdout 2>stderr
if grep -q "Setting parameters" stdout; then
    echo "skip no-random-file: an installed random.dat was found"
else
    check no-random-file 255 "$prefix" "
ERROR!!! Can't open the random numbers file 'random.dat'.
" -- "$genome" out.txt
fi
VASKEL=$VASKEL_SAVED

# A whole run on the bundled genome, with both sequence files, compared with
# the expected output; a second run appends a second report.
VASKEL=$VASKEL_SAVED
cp "$(dirname "$VASKEL")/random.dat" .
expected=$HERE/ctra_duw3
if [ "${UPDATE:-}" = 1 ]; then
    "$VASKEL" "$genome" ctra.txt -n -p | grep -v '^Runtime' >"$expected.stdout"
    cp ctra.txt "$expected.table"
    sha256sum gene_ctra.txt protein_ctra.txt >"$expected.sha256"
    rm -f ctra.txt gene_ctra.txt protein_ctra.txt gene_na.txt protein_aa.txt
fi
checks=$((checks + 1))
"$VASKEL" "$genome" ctra.txt -n -p >stdout 2>stderr
status=$?
grep -v '^Runtime' stdout >stdout.kept
if [ "$status" != 0 ] || [ -s stderr ] || ! grep -q '^Runtime (seconds): ' stdout \
    || ! cmp -s stdout.kept "$expected.stdout" || ! cmp -s ctra.txt "$expected.table" \
    || ! sha256sum -c --quiet "$expected.sha256" \
    || ! cmp -s gene_ctra.txt gene_na.txt || ! cmp -s protein_ctra.txt protein_aa.txt; then
    echo "FAIL whole run on ctra_duw3 (status $status)"
    diff stdout.kept "$expected.stdout" | head -5
    diff ctra.txt "$expected.table" | head -5
    failures=$((failures + 1))
fi
checks=$((checks + 1))
"$VASKEL" "$genome" ctra.txt >/dev/null 2>&1
if ! cmp -s ctra.txt <(cat "$expected.table" "$expected.table"); then
    echo "FAIL second run does not append a second report"; failures=$((failures + 1))
fi

echo "vaskel_cli: $checks checks, $failures failures"
[ "$failures" -eq 0 ]
