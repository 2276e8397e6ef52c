#!/bin/bash
# The draft tools on a made-up genome: make_draft.py keeps every base once and
# inserts gaps of N, the same seed gives the same draft, and draft_to_genome.py
# maps a CDS back to genome coordinates, drops partial ones with
# --complete-only, and reports one across a gap with exit status 1.
# Usage: draft_tools.sh VASKEL_BIN VASKEL_V_BIN E2E_DIR SHARED_DATA_DIR
set -u
TOOLS=$(realpath "$3")/../../tools
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
failures=0
check() { if eval "$2"; then :; else echo "FAILED: $1"; failures=1; fi; }

python3 -c 'import random; r = random.Random(7)
print(">test made up"); print("".join(r.choice("ACGT") for _ in range(30000)))' >genome.fna
python3 "$TOOLS/make_draft.py" genome.fna draft.fna.gz --records 6 --gap-share 0.5 --seed 3 \
    --map draft.map.tsv || exit 1
python3 "$TOOLS/make_draft.py" genome.fna again.fna.gz --records 6 --gap-share 0.5 --seed 3

check "same seed, same draft" 'cmp -s <(zcat draft.fna.gz) <(zcat again.fna.gz)'
check "6 records" '[ "$(zcat draft.fna.gz | grep -c "^>contig_00[1-6] len=")" = 6 ]'
check "3 records with gaps" '[ "$(grep "^gap" draft.map.tsv | cut -f2 | sort -u | wc -l)" = 3 ]'
# every piece and gap as the map says; pieces in genome order cover the genome
python3 - <<'EOF' || { echo "FAILED: map does not match the draft"; failures=1; }
import gzip
genome = open("genome.fna").read().split("\n")[1]
records, name = {}, None
for line in gzip.open("draft.fna.gz", "rt"):
    if line.startswith(">"):
        name = line[1:].split()[0]; records[name] = ""
    else:
        records[name] += line.strip()
covered = 1
for line in open("draft.map.tsv"):
    if line.startswith("#"):
        continue
    kind, record, local, start, length = line.split("\t")
    local, length = int(local), int(length)
    part = records[record][local - 1:local - 1 + length]
    if kind == "gap":
        assert part == "N" * length == "N" * 100
    else:
        assert int(start) == covered and part == genome[covered - 1:covered - 1 + length]
        covered += length
assert covered == len(genome) + 1
EOF

# one CDS inside a piece, one partial, one across the first gap
read -r record local start length < <(awk -F'\t' '$1 == "piece" && $3 > 1 {print $2, $3, $4, $5; exit}' draft.map.tsv)
gap_record=$(awk -F'\t' '$1 == "gap" {print $2; exit}' draft.map.tsv)
gap_local=$(awk -F'\t' '$1 == "gap" {print $3; exit}' draft.map.tsv)
{
    printf '##gff-version 3\n'
    printf '%s\tt\tCDS\t%d\t%d\t.\t-\t0\tID=a;partial=00\n' "$record" $((local + 10)) $((local + 99))
    printf '%s\tt\tCDS\t%d\t%d\t.\t+\t0\tID=b;partial=10\n' "$record" $((local + 20)) $((local + 109))
} >inside.gff
check "mapped back" '[ "$(python3 "$TOOLS/draft_to_genome.py" draft.map.tsv inside.gff --complete-only 2>/dev/null)" = \
    "$(printf "%d\t%d\t-" $((start + 10)) $((start + 99)))" ]'
check "partial kept without --complete-only" \
    '[ "$(python3 "$TOOLS/draft_to_genome.py" draft.map.tsv inside.gff 2>/dev/null | wc -l)" = 2 ]'
printf '%s\tt\tCDS\t%d\t%d\t.\t+\t0\tID=c\n' "$gap_record" $((gap_local - 30)) $((gap_local + 200)) >>inside.gff
python3 "$TOOLS/draft_to_genome.py" draft.map.tsv inside.gff >/dev/null 2>err.txt
status=$?
check "gap crossing reported" '[ $status = 1 ] && grep -q "^crosses gap: $gap_record" err.txt'
exit $failures
