#!/usr/bin/env bash
# Wall time of whole runs by --threads, with no OMP_* or GOMP_* variable set:
#  1. M. tuberculosis, the default and --refine, at 1, 2, 4, 8 threads and all
#     processors, on the machine as it is ("quiet");
#  2. the same with half the processors kept busy by this script ("loaded":
#     it starts the busy loops and ends them);
#  3. a virome (the nine phages of the shared folder three times, 27 records)
#     under vaskel_v --refine at 1 and 8 threads;
#  4. one thread, the default and --refine beside prodigal on E. coli and
#     M. tuberculosis (when prodigal is installed);
# then a summary of the ratios beside their targets.
# Every figure is a median over RUNS runs; each ratio is taken pair by pair
# (the run and its baseline one after the other, so a drift of the machine's
# speed hits both) and its median printed with its range. Other work on a
# shared machine stretches the many-thread times first: the load average is
# printed with each table. Every thread count must write the same GFF3.
# usage: bench/run_threads.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
vaskel=$(cd "$build" && pwd)/bacterial/vaskel
vaskel_v=$(cd "$build" && pwd)/viral/vaskel_v
[ -d "$data" ] || { echo "no reference genomes in $data"; exit 0; }
for v in $(env | sed -n 's/^\(G\{0,1\}OMP_[A-Za-z_]*\)=.*/\1/p'); do unset "$v"; done
cores=$(nproc)

work=$(mktemp -d)
load_pids=()
stop_load() {
  for p in "${load_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${load_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  load_pids=()
}
trap 'stop_load; rm -rf "$work"' EXIT
cd "$work"

# median of the numbers on standard input
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
range() { sort -g | awk 'NR==1{lo=$1} {hi=$1} END {printf "%s-%s", lo, hi}'; }

# seconds COMMAND...: runs it, prints its wall time to the millisecond
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v d=$((end - start)) 'BEGIN {printf "%.3f\n", d / 1e9}'
}

# pair NAME -- COMMAND_A... -- COMMAND_B...: RUNS pairs A then B; one line
# with both medians and the median of the ratios A / B (kept in last_ratio).
last_ratio=
declare -A ratio_of
pair() {
  local name=$1
  shift 2
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  : >ta; : >tb; : >ratios
  for _ in $(seq "$runs"); do
    local x y
    x=$(seconds "${a[@]}"); y=$(seconds "${b[@]}")
    echo "$x" >>ta; echo "$y" >>tb
    awk -v x="$x" -v y="$y" 'BEGIN {printf "%.3f\n", x / y}' >>ratios
  done
  last_ratio=$(median <ratios)
  printf '%-34s %7s s %7s s   %5s  (%s)\n' "$name" "$(median <ta)" "$(median <tb)" \
    "$last_ratio" "$(range <ratios)"
}

# same NAME FILE...: every thread count's GFF3 equals the first (but for the
# comment that names the command line, --threads N with it)
same() {
  local name=$1 first=$2
  shift 2
  for f in "$@"; do
    cmp -s <(grep -v '^# vaskel' "$first") <(grep -v '^# vaskel' "$f") || echo "WARNING: $name: $f differs from $first"
  done
}

header() {
  echo
  echo "$1 (load average $(cut -d' ' -f1-3 /proc/loadavg), median of $runs pairs)"
  printf '%-34s %9s %9s   %5s  %s\n' "" "A" "B" "A/B" "(range)"
}

# scaling KEY TITLE COUNTS...: M. tuberculosis, default and --refine, A = N
# threads, B = one; the ratios kept as ratio_of[KEY MODE N].
scaling() {
  local key=$1 title=$2
  shift 2
  local genome=$data/mtb_h37rv.fna
  header "$title: M. tuberculosis, A = --threads N, B = --threads 1"
  for mode in default refine; do
    local extra=()
    [ "$mode" = refine ] && extra=(--refine)
    local gffs=()
    for n in "$@"; do
      pair "$mode, N = $n" -- "$vaskel" "$genome" r.txt --threads "$n" --gff "$mode.$n.gff" "${extra[@]}" \
        -- "$vaskel" "$genome" r1.txt --threads 1 --gff "$mode.1.gff" "${extra[@]}"
      ratio_of["$key $mode $n"]=$last_ratio
      gffs+=("$mode.$n.gff")
    done
    same "M. tuberculosis $mode" "$mode.1.gff" "${gffs[@]}"
  done
}

echo "$cores processors; N = all is $cores"
scaling quiet "1. quiet" 2 4 8 "$cores"

# Half the processors busy with loops of the shell's own.
for _ in $(seq $((cores / 2))); do
  (while :; do :; done) &
  load_pids+=($!)
done
sleep 2
scaling loaded "2. loaded, $((cores / 2)) busy loops" 8 "$cores"
stop_load

virome=$work/virome.fna
for copy in 1 2 3; do
  for phage in "$data"/phage_*.fna; do
    sed "s/^>\([^ ]*\)/>\1_copy$copy/" "$phage"
  done
done >"$virome"
header "3. virome, $(grep -c '^>' "$virome") records, vaskel_v --refine, A = --threads 8, B = --threads 1"
pair "vaskel_v --refine" -- "$vaskel_v" "$virome" v.txt --refine --threads 8 --gff v8.gff \
  -- "$vaskel_v" "$virome" v1.txt --refine --threads 1 --gff v1.gff
ratio_of[virome]=$last_ratio
same "virome" v1.gff v8.gff

if command -v prodigal >/dev/null; then
  header "4. one thread beside prodigal, A = vaskel, B = prodigal"
  for g in ecoli_k12_mg1655 mtb_h37rv; do
    genome=$data/$g.fna
    pair "$g default" -- "$vaskel" "$genome" d.txt --threads 1 -- prodigal -i "$genome" -o p.gff -f gff -q
    ratio_of["peer default $g"]=$last_ratio
    pair "$g --refine" -- "$vaskel" "$genome" d.txt --threads 1 --refine -- prodigal -i "$genome" -o p.gff -f gff -q
    ratio_of["peer refine $g"]=$last_ratio
  done
else
  echo "prodigal not installed: table 4 skipped"
fi

# The targets' shape: the medians above beside what each should be.
echo
echo "Summary (medians of the tables above)               N = 8   N = $cores   target"
for mode in default refine; do
  target=0.30
  [ "$mode" = refine ] && target=0.35
  printf '%-50s %5s   %5s   <= %s\n' "quiet, $mode, N threads / one" \
    "${ratio_of[quiet $mode 8]}" "${ratio_of[quiet $mode $cores]}" "$target"
done
for mode in default refine; do
  printf '%-50s %5s   %5s   <= 1\n' "loaded, $mode, N threads / one" \
    "${ratio_of[loaded $mode 8]}" "${ratio_of[loaded $mode $cores]}"
done
printf '%-50s %5s   %5s   <= 0.30\n' "virome, vaskel_v --refine, 8 threads / one" "${ratio_of[virome]}" "-"
if command -v prodigal >/dev/null; then
  for g in ecoli_k12_mg1655 mtb_h37rv; do
    printf '%-50s %5s           <= 0.15\n' "$g default / prodigal (one thread)" "${ratio_of[peer default $g]}"
    printf '%-50s %5s           <= 0.30\n' "$g --refine / prodigal (one thread)" "${ratio_of[peer refine $g]}"
  done
fi
