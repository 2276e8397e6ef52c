#!/usr/bin/env bash
# vaskel --refine: valid GFF3 and FASTA on the bundled genome, the same genes
# whatever the order of the records, drafts with open ends and another code.
# usage: refine_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$1
HERE=$3
# shellcheck source=drafts/common.sh
. "$HERE/drafts/common.sh"

# records FILE ORDER GAPS: the bundled genome cut into three records, written
# in ORDER (e.g. "0 1 2"); with GAPS=yes a 100-N gap in the middle of each.
records() {
    python3 - "$EXAMPLES/ctra_duw3.fna" "$1" "$2" "$3" <<'PY'
import sys
source, out, order, gaps = sys.argv[1], sys.argv[2], [int(x) for x in sys.argv[3].split()], sys.argv[4]
seq = "".join(l.strip() for l in open(source) if not l.startswith(">"))
n = len(seq)
pieces = [seq[:n // 3], seq[n // 3:2 * n // 3], seq[2 * n // 3:]]
with open(out, "w") as f:
    for i in order:
        p = pieces[i]
        if gaps == "yes":
            p = p[:len(p) // 2] + "N" * 100 + p[len(p) // 2:]
        f.write(">piece_%d\n" % (i + 1))
        for j in range(0, len(p), 70):
            f.write(p[j:j + 70] + "\n")
PY
}

# genes GFF: record, first, last, strand, partial and start type of every CDS, sorted
genes() {
    awk -F'\t' '!/^#/ && $3 == "CDS" {
        match($9, /partial=[01]+/); p = substr($9, RSTART, RLENGTH)
        match($9, /start_type=[A-Za-z]+/); t = substr($9, RSTART, RLENGTH)
        print $1, $4, $5, $7, p, t}' "$1" | sort
}

# --- the bundled genome: GFF3, proteins and gene sequences that match it
"$VASKEL" "$EXAMPLES/ctra_duw3.fna" res.txt --refine --gff genome.gff --faa genome.faa --fna genome.fna \
    >stdout 2>stderr </dev/null
status=$?
[ $status = 0 ] || { fail "vaskel --refine on the bundled genome: status $status"; cat stderr; }
validate genome.gff "--refine on the bundled genome"
$CHECK "$EXAMPLES/ctra_duw3.fna" genome.gff genome.faa genome.fna >check.txt ||
    { fail "--refine on the bundled genome"; cat check.txt; }
count=$(grep -c '	CDS	' genome.gff)
[ "$count" -ge 700 ] && [ "$count" -le 1100 ] || fail "--refine on the bundled genome: $count genes"
grep -q '^Ribosome-binding motif of the starts: ' stdout || fail "--refine: the start model line"

# --- three records in two orders, closed and open ends: the same genes
for mode in closed partial; do
    extra=(); [ $mode = partial ] && extra=(--partial)
    for order in "0 1 2" "2 0 1"; do
        name=${mode}_${order// /}
        records $name.fna "$order" yes
        "$VASKEL" $name.fna $name.txt --refine --gff $name.gff --faa $name.faa --fna $name.fna.out \
            "${extra[@]}" >stdout 2>stderr </dev/null || { fail "--refine $mode, order $order"; cat stderr; }
        validate $name.gff "--refine $mode, order $order"
        $CHECK $name.fna $name.gff $name.faa $name.fna.out >check.txt ||
            { fail "--refine $mode, order $order"; cat check.txt; }
        genes $name.gff >$name.genes
    done
    cmp -s ${mode}_012.genes ${mode}_201.genes ||
        { fail "--refine $mode: the record order changes the genes"; diff ${mode}_012.genes ${mode}_201.genes | head; }
done
grep -q 'partial=10\|partial=01' partial_012.gff || fail "--refine --partial: no gene with an open end"
grep -q 'start_type=Edge' partial_012.gff || fail "--refine --partial: no gene from a record edge or gap"
grep -q 'partial=10\|partial=01\|partial=11' closed_012.gff && fail "--refine without --partial: an open end"

# --- another genetic code: the proteins follow it
"$VASKEL" "$EXAMPLES/ctra_duw3.fna" code4.txt --refine --code 4 --gff code4.gff --faa code4.faa \
    --fna code4.fna >stdout 2>stderr </dev/null || { fail "--refine --code 4"; cat stderr; }
$CHECK "$EXAMPLES/ctra_duw3.fna" code4.gff code4.faa code4.fna --code 4 >check.txt || { fail "--refine --code 4"; cat check.txt; }

# --- a plasmid-sized genome: --meta's genes, with a note that says so
python3 - "$EXAMPLES/ctra_duw3.fna" <<'PY' >small.fna
import sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
print(">plasmid_like")
print(seq[100000:160000])
PY
"$VASKEL" small.fna small.txt --refine --gff small.gff >stdout 2>stderr </dev/null ||
    { fail "--refine on 60 kb"; cat stderr; }
grep -q 'this one is smaller, so its genes are found as by --meta, with the shipped models' stdout ||
    fail "--refine on 60 kb: no note"
"$VASKEL" small.fna small_meta.txt --meta --gff small_meta.gff >/dev/null 2>&1
cmp -s <(genes small.gff) <(genes small_meta.gff) || fail "--refine on 60 kb: not the genes of --meta"
[ "$(genes small.gff | wc -l)" -gt 30 ] || fail "--refine on 60 kb: too few genes"

[ $failures = 0 ] && echo "refine_cli: all checks passed"
exit $((failures > 0))
