#!/usr/bin/env bash
# Genomes per hour through the annotation workflow on this machine: every
# shared genome ROUNDS times (under other names), for vaskel, vaskel --refine
# and prodigal in the same workflow, with --cores 8.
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

run() {  # LABEL CONFIG...
    local label=$1 out=$work/out_$RANDOM
    shift
    local start end
    start=$(date +%s.%N)
    snakemake -s "$repo/workflow/Snakefile" --cores "$cores" -q \
        --config samples="$sheet" out="$out" vaskel="$build/bacterial/vaskel" \
        vaskel_v="$build/viral/vaskel_v" "$@" >"$work/log" 2>&1 || { tail "$work/log"; return 1; }
    end=$(date +%s.%N)
    local failed
    failed=$(grep -c failed "$out/summary.tsv" || true)
    awk -v l="$label" -v g="$genomes" -v s="$start" -v e="$end" -v f="$failed" \
        'BEGIN { w = e - s; printf "%-18s %8d %8d %10.1f %14.0f\n", l, g, f, w, g * 3600 / w }'
    rm -rf "$out"
}

printf '%-18s %8s %8s %10s %14s\n' tool genomes failed wall_s genomes/hour
run "vaskel"
run "vaskel --refine" vaskel_args="--refine"
run "prodigal" tool=prodigal
