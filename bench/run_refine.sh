#!/usr/bin/env bash
# --refine of both programs beside their default runs and the peer, on every
# genome of ../shared/data: the six bacterial and archaeal genomes (vaskel
# against prodigal's single mode) and the nine phages (vaskel_v against
# prodigal -p meta). Per run: genes, 3' F1, the share of exact starts and the
# wrong starts that lie upstream (too long) and downstream (too short) of the
# reference one (score-genes --starts), wall and processor seconds. Then how
# many genomes --refine is at or above the peer on in both 3' F1 and exact
# starts, the starts' long/short balance and its time against the peer's.
#
# Phages are leave-one-out: vaskel_v --refine reads its shipped phage models
# beside each record's own ones, and some of them were learnt from shared
# phages. A phage whose sequence made a shipped model is run with
# --phage-models on the shipped models less that one (make_phage_models
# --model-set --shipped writes them as a set file); the others run with the
# shipped models as users get them.
#
# Runs of different genomes go in parallel (JOBS at once, default 1); each run
# is timed on its own by /usr/bin/time, and the load average is printed, since
# wall times on a busy machine say little (the processor seconds hold better).
# With --paired (and farm-bench on PATH), --refine and the peer then run in
# turn, three pairs per genome, and the median ratio of their processor and
# wall times is printed: pairing keeps the ratio honest on a busy machine.
# With --drafts, also the draft benchmark of the three first genomes
# (bench/run_drafts_refine.sh).
# usage: bench/run_refine.sh BUILD_DIR [JOBS] [--paired] [--drafts]
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [JOBS] [--paired] [--drafts]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
jobs=1 drafts=0 paired=0
for a in "${@:2}"; do
  case $a in
    --drafts) drafts=1 ;;
    --paired) paired=1 ;;
    *) jobs=$a ;;
  esac
done
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
score=$here/../shared/tools/score-genes
[ -d "$data" ] && [ -x "$score" ] || { echo "no reference genomes in $data: skipped"; exit 0; }
for tool in prodigal /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: skipped"; exit 0; }
done
vaskel=$build/bacterial/vaskel
vaskel_v=$build/viral/vaskel_v
generator=$build/viral/make_phage_models
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

genomes="ecoli_k12_mg1655 mtb_h37rv ctra_duw3 msmeg_mc2_155 mace_c2a mthe_deltah"
phages="b3 bcep176 de3 k lambda miro mu n4 t7"

# timed LOG COMMAND...: the command's output into LOG, its usage into LOG.time
# (processor seconds from /usr/bin/time, then the wall nanoseconds)
timed() {
  local log=$1 t0 t1
  shift
  t0=$(date +%s%N)
  /usr/bin/time -f "cpu %U %S" "$@" >"$log" 2>"$log.time"
  t1=$(date +%s%N)
  echo "wall $((t1 - t0))" >>"$log.time"
}

# usage_of LOG: "wall-seconds cpu-seconds"
usage_of() {
  awk '$1 == "cpu" {c = $2 + $3} $1 == "wall" {w = $2 / 1e9} END {printf "%.3f %.2f\n", w, c}' "$1.time"
}

# scores REF PRED: "genes F1 starts long short"
scores() {
  "$score" "$1" "$2" --starts | awk 'END {printf "%d %.4f %.4f %d %d\n", $2, $5, $6, $7, $8}'
}

# row KIND GENOME RUN REF PRED LOG: one line of the results file
row() {
  local s u
  s=$(scores "$4" "$5") || s="0 0 0 0 0"
  u=$(usage_of "$6")
  echo "$1 $2 $3 $s $u"
}

# bacterial NAME: the three runs of one genome, their rows in $work/NAME/rows
bacterial() {
  local name=$1 fna=$data/$1.fna ref=$data/$1.cds.tsv d=$work/$1
  mkdir -p "$d"
  timed "$d/default.log" "$vaskel" "$fna" "$d/default.txt" --gff "$d/default.gff"
  row genome "$name" default "$ref" "$d/default.gff" "$d/default.log" >"$d/rows"
  timed "$d/refine.log" "$vaskel" "$fna" "$d/refine.txt" --refine --gff "$d/refine.gff"
  row genome "$name" refine "$ref" "$d/refine.gff" "$d/refine.log" >>"$d/rows"
  timed "$d/peer.log" prodigal -q -f gff -i "$fna" -o "$d/peer.gff"
  row genome "$name" peer "$ref" "$d/peer.gff" "$d/peer.log" >>"$d/rows"
}

# The shipped models as a set file: a block of lines per model, from "model NAME GC".
"$generator" --model-set "$work/shipped_models.txt" --shipped || { echo "make_phage_models failed"; exit 1; }

# model_set PHAGE: the option that keeps PHAGE's own sequence out of the shipped models
model_set() {
  grep -q "^model phage_$1 " "$work/shipped_models.txt" || return 0
  awk -v self="phage_$1" '$1 == "model" {keep = $2 != self} NR == 1 || keep' \
    "$work/shipped_models.txt" >"$work/models_$1.txt"
  echo "--phage-models $work/models_$1.txt"
}

# phage NAME: the three runs of one phage (wall time: the best of three runs)
phage() {
  local name=$1 fna=$data/phage_$1.fna ref=$data/phage_$1.cds.tsv d=$work/phage_$1 set
  mkdir -p "$d"
  set=$(model_set "$1") || { echo "phage $name: no leave-one-out model set" >&2; return; }
  : >"$d/rows"
  local run
  for run in default refine peer; do
    local best="" i
    for i in 1 2 3; do
      case $run in
        default) timed "$d/$run.log" "$vaskel_v" "$fna" "$d/$run.txt" --gff "$d/$run.gff" ;;
        # shellcheck disable=SC2086
        refine) timed "$d/$run.log" "$vaskel_v" "$fna" "$d/$run.txt" --refine $set --gff "$d/$run.gff" ;;
        peer) timed "$d/$run.log" prodigal -p meta -q -f gff -i "$fna" -o "$d/$run.gff" ;;
      esac
      rm -f "$d/$run.txt"
      local u
      u=$(usage_of "$d/$run.log")
      if [ -z "$best" ] || awk -v a="${u% *}" -v b="${best% *}" 'BEGIN {exit !(a < b)}'; then
        best=$u
        cp "$d/$run.log.time" "$d/$run.best.time"
      fi
    done
    cp "$d/$run.best.time" "$d/$run.log.time"
    row phage "$name" "$run" "$ref" "$d/$run.gff" "$d/$run.log" >>"$d/rows"
  done
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $jobs job(s) at once, $(nproc) cores"
running=0
for name in $genomes; do
  [ -f "$data/$name.fna" ] && [ -f "$data/$name.cds.tsv" ] || { echo "$name: not in $data, skipped"; continue; }
  bacterial "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
for name in $phages; do
  [ -f "$data/phage_$name.fna" ] || { echo "phage $name: not in $data, skipped"; continue; }
  phage "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait -n; running=$((running - 1)); fi
done
wait
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
for name in $genomes; do cat "$work/$name/rows" 2>/dev/null; done >"$work/all"
for name in $phages; do cat "$work/phage_$name/rows" 2>/dev/null; done >>"$work/all"

awk '
function sort(a, n,   i, j, x) {
  for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
}
function head(title, peer,   j) {
  printf "\n%s\n%-18s | %-49s | %-49s | %-49s |\n", title, "", "default", "--refine", peer
  printf "%-18s |", "genome"
  for (j = 0; j < 3; j++) printf " %5s %6s %6s %5s %5s %7s %7s |", "genes", "3'"'"'F1", "starts", "long", "short", "wall s", "cpu s"
  printf "\n"
}
{ key = $1 SUBSEP $2; names[$1, ++count[$1]] = $2; seen[key] = 1
  for (f = 4; f <= 10; f++) v[$1, $2, $3, f] = $f }
END {
  kinds[1] = "genome"; kinds[2] = "phage"
  title["genome"] = "bacterial and archaeal genomes (vaskel; peer: prodigal)"
  title["phage"] = "phages (vaskel_v, leave-one-out models; peer: prodigal -p meta)"
  peer["genome"] = "prodigal"; peer["phage"] = "prodigal -p meta"
  for (t = 1; t <= 2; t++) {
    k = kinds[t]; n = 0
    head(title[k], peer[k])
    for (i = 1; i <= count[k]; i += 3) {
      g = names[k, i]; n++
      printf "%-18s |", g
      split("default refine peer", runs, " ")
      for (r = 1; r <= 3; r++)
        printf " %5d %6.4f %6.4f %5d %5d %7.3f %7.2f |", v[k, g, runs[r], 4], v[k, g, runs[r], 5],
          v[k, g, runs[r], 6], v[k, g, runs[r], 7], v[k, g, runs[r], 8], v[k, g, runs[r], 9], v[k, g, runs[r], 10]
      printf "\n"
      for (r = 1; r <= 3; r++) { f1[runs[r]] += v[k, g, runs[r], 5]; st[runs[r]] += v[k, g, runs[r], 6] }
      rf = v[k, g, "refine", 5]; rs = v[k, g, "refine", 6]
      pf = v[k, g, "peer", 5]; ps = v[k, g, "peer", 6]
      both += (rf >= pf && rs >= ps); beats += (rf > pf && rs > ps)
      f1ok += (rf >= pf); stok += (rs >= ps); overdefault += (rf >= v[k, g, "default", 5])
      lo = v[k, g, "refine", 7]; sh = v[k, g, "refine", 8]
      balanced += (lo <= 1.5 * sh && sh <= 1.5 * lo)
      ratio[n] = v[k, g, "peer", 10] > 0 ? v[k, g, "refine", 10] / v[k, g, "peer", 10] : 0
      wratio[n] = v[k, g, "peer", 9] > 0 ? v[k, g, "refine", 9] / v[k, g, "peer", 9] : 0
    }
    if (n == 0) continue
    printf "%-18s | mean 3'"'"'F1 / starts: default %.4f / %.4f, --refine %.4f / %.4f, %s %.4f / %.4f\n", "",
      f1["default"] / n, st["default"] / n, f1["refine"] / n, st["refine"] / n, peer[k], f1["peer"] / n, st["peer"] / n
    printf "--refine at or above the peer in both 3'"'"'F1 and exact starts: %d of %d (above in both: %d; F1 at or above: %d; starts: %d; F1 at or above its default: %d)\n",
      both, n, beats, f1ok, stok, overdefault, n
    printf "--refine starts with too-long and too-short within a factor 1.5: %d of %d\n", balanced, n
    sort(ratio, n); sort(wratio, n)
    printf "--refine time / the peer'"'"'s (one thread): processor median %.2f, max %.2f; wall median %.2f, max %.2f\n",
      ratio[int((n + 1) / 2)], ratio[n], wratio[int((n + 1) / 2)], wratio[n]
    delete f1; delete st; delete ratio; delete wratio
    both = beats = f1ok = stok = overdefault = balanced = 0
  }
}' "$work/all"

if [ "$paired" -eq 1 ]; then
  if command -v farm-bench >/dev/null; then
    echo
    echo "paired runs, --refine / the peer (median of 3 pairs, one thread): processor, wall"
    for name in $genomes; do
      [ -f "$data/$name.fna" ] || continue
      farm-bench -n 3 --warmup 1 --timeout 900 \
        --vs "prodigal -q -f gff -i $data/$name.fna -o $work/paired.gff" \
        -- sh -c "exec '$vaskel' '$data/$name.fna' '$work/paired.txt' --refine --quiet --gff '$work/paired_refine.gff'" 2>&1 |
        awk -v g="$name" '$1 == "A/B" && $2 == "cpu" {c = $4} $1 == "A/B" && $2 == "wall" {w = $4}
                          END {printf "%-18s %6s %6s\n", g, c, w}'
      rm -f "$work/paired.txt"
    done
  else
    echo "farm-bench is not on PATH: no paired times"
  fi
fi

if [ "$drafts" -eq 1 ]; then
  echo
  bash "$here/bench/run_drafts_refine.sh" "$build"
fi
