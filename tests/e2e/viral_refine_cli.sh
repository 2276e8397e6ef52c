#!/usr/bin/env bash
# vaskel_v --refine on the bundled phage lambda genome and on a draft of it:
# valid GFF3 (gt gff3validator), matching FASTA IDs, a per-record line, and
# the same output on a second run.
# usage: viral_refine_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL_V=$2
HERE=$3
LAMBDA=$HERE/../../examples/phage_lambda.fna
command -v gt >/dev/null || { echo "genometools (gt) is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

"$VASKEL_V" "$LAMBDA" res.txt --refine --gff lambda.gff --faa lambda.faa --fna lambda.fna >out.txt
[ $? = 0 ] || fail "lambda --refine: status"
gt gff3validator lambda.gff >/dev/null 2>&1 || fail "lambda --refine: gff3validator"
genes=$(grep -c $'\tCDS\t' lambda.gff)
[ "$genes" -ge 55 ] && [ "$genes" -le 80 ] || fail "lambda --refine: $genes genes"
[ "$(grep -c '^>' lambda.faa)" = "$genes" ] || fail "lambda --refine: proteins"
[ "$(grep '^>' lambda.faa | cut -d' ' -f1)" = "$(grep '^>' lambda.fna | cut -d' ' -f1)" ] || fail "lambda --refine: FASTA IDs"
grep -q '^Refined record .*: model own, motif ' out.txt || fail "lambda --refine: record line"
"$VASKEL_V" "$LAMBDA" res2.txt --refine --gff again.gff >/dev/null
# The same genes; only the comment that names the command line differs.
cmp -s <(grep -v '^# ' lambda.gff) <(grep -v '^# ' again.gff) || fail "lambda --refine: a second run differs"

# A draft: three records, one short (a shipped model), a gap, open ends.
python3 - "$LAMBDA" <<'PY'
import sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
with open("draft.fna", "w") as f:
    f.write(">c1\n%s\n>c2\n%s%s%s\n>c3\n%s\n" % (seq[:21000], seq[21000:30000], "N" * 100, seq[30000:40000], seq[40000:]))
PY
"$VASKEL_V" draft.fna res3.txt --refine --partial --gff draft.gff >out3.txt
[ $? = 0 ] || fail "draft --refine: status"
gt gff3validator draft.gff >/dev/null 2>&1 || fail "draft --refine: gff3validator"
[ "$(grep -c '^Refined record' out3.txt)" = 3 ] || fail "draft --refine: a line per record"
grep -q 'partial=1\|partial=01' draft.gff || fail "draft --refine: no open end"
grep -q 'start_type=Edge' draft.gff || fail "draft --refine: no Edge start"

[ $failures = 0 ] && echo "all viral --refine checks passed"
exit $((failures > 0))
