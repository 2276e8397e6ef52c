#!/usr/bin/env bash
# The shipped --meta models are what make_meta_models learns from the genomes
# of ../shared/data and those that debian_genomes.sh fetches: the committed
# tables are learnt again and must match byte for byte. Skipped without either.
# usage: models_match.sh MAKE_META_MODELS COMMITTED.cpp SHARED_DATA_DIR DEBIAN_GENOMES.sh DEBIAN_DIR NAME=GENOME.fna ...
set -u
tool=$1 committed=$2 shared=$3 fetch=$4 debian=$5
shift 5
[ -d "$shared" ] || { echo "skipped: no $shared"; exit 77; }
bash "$fetch" "$debian" || { echo "skipped: the Debian package's genomes cannot be had"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" --cpp "$work/tables.cpp" "$@" || { echo "FAIL make_meta_models: status $?"; exit 1; }
cmp -s "$work/tables.cpp" "$committed" || { echo "FAIL the shipped models differ from those learnt again (build the target meta_models)"; exit 1; }
echo "the shipped --meta models match"
