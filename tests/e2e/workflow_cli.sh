#!/usr/bin/env bash
# The annotation workflow on three small genomes with two cores: a phage by
# the size rule, a gzipped bacterial piece by the sample sheet's kind, and a
# protein FASTA that must fail without stopping the others.
# usage: workflow_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$1
VASKEL_V=$2
REPO=$3/../..
if ! command -v snakemake >/dev/null; then
    [ "${CI:-}" = true ] && { echo "FAIL snakemake is not installed"; exit 1; }
    echo "snakemake not installed: skipped"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

mkdir genomes
cp "$REPO/examples/phage_lambda.fna" genomes/lambda.fna
python3 - "$REPO/examples/ctra_duw3.fna" <<'PY'
import gzip, sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
with gzip.open("genomes/ctra_piece.fna.gz", "wt") as f:
    f.write(">piece part of the bundled genome\n" + seq[:150000] + "\n")
PY
printf '>p1 protein\nMKVLAAGIVGLLLAQSTHEWRDKPFYQNMRRLLEEIAKSGWPVTTHQ\n' >genomes/broken.fa
printf 'name\tpath\tkind\nlambda\tgenomes/lambda.fna\t\nctra_piece\tgenomes/ctra_piece.fna.gz\tbacterial\nbroken\tgenomes/broken.fa\t\n' >samples.tsv

snakemake -s "$REPO/workflow/Snakefile" --cores 2 -q \
    --config samples=samples.tsv out=out vaskel="$VASKEL" vaskel_v="$VASKEL_V" >snakemake.log 2>&1 \
    || { fail "snakemake ended with an error"; tail -n 30 snakemake.log; }

[ -f out/summary.tsv ] || { fail "no summary"; echo "workflow: $failures failure(s)"; exit 1; }
[ "$(wc -l <out/summary.tsv)" = 4 ] || fail "the summary has a header and three rows"
row() { awk -F'\t' -v n="$1" '$1 == n' out/summary.tsv; }
row lambda | grep -q "	ok	vaskel_v --refine$" || fail "lambda: viral by size, ok: $(row lambda)"
row ctra_piece | grep -q "	ok	vaskel$" || fail "ctra_piece: bacterial by kind, ok: $(row ctra_piece)"
row broken | grep -q "	failed (exit 255)	" || fail "broken: marked failed: $(row broken)"
for name in lambda ctra_piece; do
    for ending in gff faa fna log txt; do
        [ -s out/$name/$name.$ending ] || fail "$name.$ending missing or empty"
    done
    genes=$(grep -vc '^#' out/$name/$name.gff)
    [ "$(row $name | cut -f5)" = "$genes" ] || fail "$name: genes in the summary differ from the GFF3"
    [ "$(grep -c '^>' out/$name/$name.faa)" = "$genes" ] || fail "$name: proteins differ from the GFF3"
done
[ "$(row ctra_piece | cut -f2,4)" = "150000	1" ] || fail "ctra_piece: length and records"

echo "workflow: $failures failure(s)"
[ $failures = 0 ]
