#!/usr/bin/env bash
# vaskel_v --refine on files of many short records (a virome of reads or
# contigs): wall time at one thread, median of three runs, for 100k, 200k and
# 1M records of 50 bp, beside prodigal -p meta on the same files. The time
# should grow in proportion to the record count.
# usage: bash bench/run_viral_records.sh BUILD_DIR [LENGTH]
set -euo pipefail
build=${1:?usage: run_viral_records.sh BUILD_DIR [LENGTH]}
length=${2:-50}
vaskel_v=$(realpath "$build/viral/vaskel_v")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# median_seconds COMMAND...: the median wall time of three runs.
median_seconds() {
    for _ in 1 2 3; do
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        echo "$end - $start" | bc
    done | sort -n | sed -n 2p
}

python3 - "$work" "$length" <<'PY'
import random, sys
folder, length = sys.argv[1], int(sys.argv[2])
rng = random.Random(1)
with open(f"{folder}/1000000.fna", "w") as out:
    for i in range(1000000):
        out.write(">r%d\n%s\n" % (i, "".join(rng.choice("ACGT") for _ in range(length))))
PY
head -n 200000 "$work/1000000.fna" >"$work/100000.fna"
head -n 400000 "$work/1000000.fna" >"$work/200000.fna"

printf '%-10s %-18s %-18s %s\n' records "vaskel_v --refine" "prodigal -p meta" "ratio"
for n in 100000 200000 1000000; do
    ours=$(median_seconds "$vaskel_v" "$work/$n.fna" "$work/out.txt" --refine --threads 1 --quiet)
    rm -f "$work/out.txt"
    if command -v prodigal >/dev/null; then
        peer=$(median_seconds prodigal -p meta -q -i "$work/$n.fna" -o /dev/null)
        printf '%-10s %-18s %-18s %.2f\n' "$n" "${ours}s" "${peer}s" "$(echo "$ours / $peer" | bc -l)"
    else
        printf '%-10s %-18s %-18s\n' "$n" "${ours}s" "-"
    fi
done
