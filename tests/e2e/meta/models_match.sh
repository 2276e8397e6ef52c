#!/usr/bin/env bash
# The shipped --meta models are what make_meta_models learns from the genomes
# of ../shared/data: the committed tables are learnt again and must match byte for byte.
# usage: models_match.sh MAKE_META_MODELS COMMITTED.cpp SHARED_DATA_DIR NAME=GENOME.fna ...
set -u
tool=$1 committed=$2 shared=$3
shift 3
[ -d "$shared" ] || { echo "skipped: no $shared"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" --cpp "$work/tables.cpp" "$@" || { echo "FAIL make_meta_models: status $?"; exit 1; }
cmp -s "$work/tables.cpp" "$committed" || { echo "FAIL the shipped models differ from those learnt again (build the target meta_models)"; exit 1; }
echo "the shipped --meta models match"
