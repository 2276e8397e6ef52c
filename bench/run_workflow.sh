#!/usr/bin/env bash
# Genomes per hour through the annotation workflow on this machine: every
# shared genome ROUNDS times (under other names) with --cores CORES, for the
# peer (prodigal), the workflow's default (--refine) and each program's
# original method (refine=false), in the same workflow. Runs in a temporary
# working folder: nothing is written into the repository.
# usage: bench/run_workflow.sh BUILD_DIR [ROUNDS] [CORES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
rounds=${2:-3}
cores=${3:-8}
repo=$(cd "$(dirname "$0")/.." && pwd)
data=$repo/../shared/data
[ -d "$data" ] || { echo "no $data: skipped"; exit 0; }
command -v snakemake >/dev/null || { echo "snakemake not installed: skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

sheet=$work/samples.tsv
printf 'name\tpath\tkind\n' >"$sheet"
genomes=0
for round in $(seq "$rounds"); do
    for fna in "$data"/*.fna; do
        name=$(basename "$fna" .fna)
        case $name in phage_*) kind=viral ;; *) kind=bacterial ;; esac
        printf '%s_%d\t%s\t%s\n' "$name" "$round" "$fna" "$kind" >>"$sheet"
        genomes=$((genomes + 1))
    done
done

peer_rate=""
run() {  # LABEL CONFIG...
    local label=$1 out=$work/out_$RANDOM
    shift
    local start end failed rate
    start=$(date +%s.%N)
    # A failed genome makes the status non-zero: the summary counts them.
    snakemake -s "$repo/workflow/Snakefile" --cores "$cores" -q \
        --config samples="$sheet" out="$out" vaskel="$build/bacterial/vaskel" \
        vaskel_v="$build/viral/vaskel_v" "$@" >"$work/log" 2>&1 || [ -f "$out/summary.tsv" ] \
        || { tail "$work/log"; return 1; }
    end=$(date +%s.%N)
    failed=$(awk -F'\t' 'NR > 1 && $8 != "ok"' "$out/summary.tsv" | wc -l)
    rate=$(awk -v g="$genomes" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", g * 3600 / (e - s) }')
    [ -n "$peer_rate" ] || peer_rate=$rate
    awk -v l="$label" -v g="$genomes" -v s="$start" -v e="$end" -v f="$failed" -v r="$rate" -v p="$peer_rate" \
        'BEGIN { printf "%-22s %8d %8d %10.1f %14d %10.2f\n", l, g, f, e - s, r, r / p }'
    rm -rf "$out"
}

printf '%-22s %8s %8s %10s %14s %10s\n' tool genomes failed wall_s genomes/hour vs_peer
run "prodigal" tool=prodigal
run "vaskel (--refine)"
run "vaskel (refine=false)" refine=false
