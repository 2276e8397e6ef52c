#!/usr/bin/env bash
# Whole runs of vaskel on the E. coli genome (whole-ORF classification) and the
# M. tuberculosis genome (GC 0.66: every candidate scored by its start codons),
# next to prodigal on the same genomes: median wall time, processor time (user +
# system, steadier on a busy machine) and peak memory of 3 runs.
# usage: bench/run_vs_prodigal.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
vaskel=$(cd "$build" && pwd)/bacterial/vaskel
[ -d "$data" ] || { echo "no reference genomes in $data"; exit 0; }

missing=()
command -v prodigal >/dev/null || missing+=(prodigal)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && apt-get install -y -qq "${missing[@]}"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# median of the numbers on standard input
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# measure NAME COMMAND...: prints the medians of wall seconds, processor seconds and peak MB
measure() {
  local name=$1; shift
  : >times
  for _ in $(seq "$runs"); do
    rm -f result.txt
    /usr/bin/time -f "%e %M %U %S" -o one "$@" >/dev/null 2>&1
    cat one >>times
  done
  printf '%-28s %6s s wall %6s s cpu %8s MB\n' "$name" "$(cut -d' ' -f1 times | median)" \
    "$(awk '{print $3 + $4}' times | median)" "$(awk '{print $2/1024}' times | median)"
}

for genome in ecoli_k12_mg1655 mtb_h37rv; do
  measure "vaskel $genome" "$vaskel" "$data/$genome.fna" result.txt
  measure "prodigal $genome" prodigal -i "$data/$genome.fna" -o result.txt
done
