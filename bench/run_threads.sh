#!/usr/bin/env bash
# Wall time of whole runs at --threads 1, 2, 4 and 8: vaskel on E. coli
# (whole-ORF classification) and M. tuberculosis (GC 0.66: best-start scoring
# in every pass), vaskel_v on phage Miro. Median of RUNS runs each, its ratio
# to the one-thread median, and a check that every thread count wrote the
# same GFF3. A busy machine stretches the many-thread times first: the load
# average is printed with the figures.
# usage: bench/run_threads.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
vaskel=$(cd "$build" && pwd)/bacterial/vaskel
vaskel_v=$(cd "$build" && pwd)/viral/vaskel_v
[ -d "$data" ] || { echo "no reference genomes in $data"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# median of the numbers on standard input
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# seconds COMMAND...: runs it, prints its wall time to the millisecond
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v d=$((end - start)) 'BEGIN {printf "%.3f\n", d / 1e9}'
}

# measure NAME PROGRAM GENOME: one line per thread count
measure() {
  local name=$1 program=$2 genome=$3 single=
  for threads in 1 2 4 8; do
    : >times
    for _ in $(seq "$runs"); do
      rm -f result.txt
      seconds "$program" "$genome" result.txt --threads "$threads" --gff "genes.t$threads.gff" >>times
    done
    local wall
    wall=$(median <times)
    [ -n "$single" ] || single=$wall
    cmp -s genes.t1.gff "genes.t$threads.gff" || echo "WARNING: $name: the GFF3 at $threads threads differs"
    printf '%-22s --threads %-2s %6s s  ratio %s\n' "$name" "$threads" "$wall" \
      "$(awk -v a="$wall" -v b="$single" 'BEGIN {printf "%.2f", a / b}')"
  done
}

echo "$(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg), median of $runs runs"
measure "vaskel E. coli" "$vaskel" "$data/ecoli_k12_mg1655.fna"
measure "vaskel M. tuberculosis" "$vaskel" "$data/mtb_h37rv.fna"
measure "vaskel_v phage Miro" "$vaskel_v" "$data/phage_miro.fna"
