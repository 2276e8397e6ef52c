#!/usr/bin/env bash
# --plot as a user meets it: a valid, small, self-contained SVG that renders,
# with one gene shape per predicted gene, for a finished genome and a draft.
# usage: plot_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$1
VASKEL_V=$2
EXAMPLES=$3/../../examples
SHARED=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# picture NAME PROGRAM GENOME: runs with --plot and --gff, then checks the SVG.
picture() {
    local name=$1 program=$2 genome=$3
    "$program" "$genome" $name.txt --plot $name.svg --gff $name.gff >/dev/null 2>&1 || { fail "$name: run"; return; }
    local genes shapes size
    genes=$(grep -vc '^#' $name.gff)
    shapes=$(grep -o 'class="gene"' $name.svg | wc -l)
    [ "$genes" = "$shapes" ] || fail "$name: $shapes gene shapes for $genes genes"
    size=$(stat -c %s $name.svg)
    [ "$size" -lt 1000000 ] || fail "$name: the SVG has $size bytes"
    grep -q '<script\|href="http\|@import' $name.svg && fail "$name: the SVG is not self-contained"
    if command -v xmllint >/dev/null; then xmllint --noout $name.svg || fail "$name: not valid XML"; fi
    if command -v rsvg-convert >/dev/null; then
        rsvg-convert -w 1600 -o $name.png $name.svg && [ -s $name.png ] || fail "$name: does not render"
    elif [ "${CI:-}" = true ]; then
        fail "rsvg-convert (librsvg2-bin) is not installed"
    fi
}

# A draft of three records, one of them with a gap.
python3 - "$EXAMPLES/phage_lambda.fna" <<'PY'
import sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
a, b = len(seq) // 3, 2 * len(seq) // 3
with open("draft3.fna", "w") as f:
    for i, piece in enumerate([seq[:a], seq[a:b][:5000] + "N" * 100 + seq[a:b][5000:], seq[b:]]):
        f.write(">part_%d\n%s\n" % (i + 1, piece))
PY
picture lambda3 "$VASKEL_V" draft3.fna
picture ctra "$VASKEL" "$EXAMPLES/ctra_duw3.fna"
if [ -f "$SHARED/ecoli_k12_mg1655.fna" ]; then
    picture ecoli "$VASKEL" "$SHARED/ecoli_k12_mg1655.fna"
fi
grep -q 'part_2' lambda3.svg || fail "the draft's record names are drawn"
grep -q 'class="gap"' lambda3.svg || fail "the draft's gap is drawn"

echo "plot: $failures failure(s)"
[ $failures = 0 ]
