#!/usr/bin/env bash
# vaskel --refine beside the default run and the peer (prodigal, single mode)
# on drafts of the three first shared bacterial genomes (120 records, a third
# with a 100-N gap, made by tools/make_draft.py with seed 1; bench/run_refine.sh
# --drafts runs it after the complete genomes). Draft predictions
# (--partial for vaskel) are mapped back by tools/draft_to_genome.py, complete
# genes only, and scored against the reference genes wholly inside one piece.
# Wall time and peak memory come from /usr/bin/time -v.
# usage: bench/run_drafts_refine.sh BUILD_DIR
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
score=$here/../shared/tools/score-genes
[ -d "$data" ] || { echo "no reference genomes in $data: skipped"; exit 0; }
for tool in prodigal /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 0; }
done
vaskel=$build/bacterial/vaskel
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

row() { printf '%-17s %-26s %6s %8s %8s %7s %8s\n' "$@"; }

# timed LOG COMMAND...: runs the command under /usr/bin/time -v into LOG.time
timed() {
  local log=$1
  shift
  /usr/bin/time -v "$@" >"$log" 2>"$log.time"
}

# usage_of LOG: "wall-seconds peak-MB"
usage_of() {
  awk '/Elapsed \(wall clock\)/ {n = split($NF, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]}
       /Maximum resident set size/ {m = $NF / 1024}
       END {printf "%.2f %.0f\n", s, m}' "$1.time"
}

# scores REF PRED: "genes 3'F1 start-share" from score-genes' last line
scores() { "$score" "$1" "$2" | awk 'END {print $(NF-4), $(NF-1), $NF}'; }

# draft_report GENOME RUN DIR GFF LOG: mapped back, complete genes, reference inside pieces
draft_report() {
  local u s
  python3 "$here/tools/draft_to_genome.py" "$3/map.tsv" "$4" --complete-only \
    --ref "$data/$1.cds.tsv" --ref-out "$3/ref.inside.tsv" >"$4.tsv" 2>/dev/null
  [ $? -le 1 ] || { row "$1" "$2" n/a n/a n/a n/a n/a; return; }
  s=$(scores "$3/ref.inside.tsv" "$4.tsv") || { row "$1" "$2" n/a n/a n/a n/a n/a; return; }
  u=$(usage_of "$5")
  set -- "$1" "$2" $s $u
  row "$1" "$2" "$3" "$4" "$5" "$6" "$7"
}

row genome run genes "3' F1" starts "wall s" "peak MB"
for name in ecoli_k12_mg1655 mtb_h37rv ctra_duw3; do
  fna=$data/$name.fna ref=$data/$name.cds.tsv d=$work/$name
  [ -f "$fna" ] && [ -f "$ref" ] || { echo "$name: not in $data, skipped"; continue; }
  mkdir -p "$d"
  python3 "$here/tools/make_draft.py" "$fna" "$d/draft.fna.gz" --records 120 --gap-share 0.33 \
    --seed 1 --map "$d/map.tsv" || { echo "$name: make_draft.py failed"; continue; }
  gunzip -c "$d/draft.fna.gz" >"$d/draft.fna"
  timed "$d/ddefault.log" "$vaskel" "$d/draft.fna.gz" "$d/ddefault.txt" --partial --gff "$d/ddefault.gff"
  draft_report "$name" "draft vaskel default" "$d" "$d/ddefault.gff" "$d/ddefault.log"
  timed "$d/drefine.log" "$vaskel" "$d/draft.fna.gz" "$d/drefine.txt" --partial --refine --gff "$d/drefine.gff"
  draft_report "$name" "draft vaskel --refine" "$d" "$d/drefine.gff" "$d/drefine.log"
  timed "$d/dprodigal.log" prodigal -q -f gff -i "$d/draft.fna" -o "$d/dprodigal.gff"
  draft_report "$name" "draft prodigal" "$d" "$d/dprodigal.gff" "$d/dprodigal.log"
done
