#!/usr/bin/env bash
# The committed viral/refine/shipped_model_tables.cpp is what its generator
# writes from the phages' sequences today: fails on any difference (then
# `cmake --build BUILD --target phage_model_tables` writes it anew), skips
# (77) without the shared data folder.
# usage: shipped_model_tables.sh MAKE_PHAGE_MODELS REPOSITORY SHARED_DATA_DIR
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$2/tools/make_phage_tables.sh" "$1" "$work/tables.cpp" "$3"
status=$?
[ $status = 77 ] && exit 77
[ $status = 0 ] || { echo "FAIL the generator ended with status $status"; exit 1; }
if ! cmp -s "$work/tables.cpp" "$2/viral/refine/shipped_model_tables.cpp"; then
    echo "FAIL viral/refine/shipped_model_tables.cpp is not what tools/make_phage_models.cpp writes:" \
         "$(diff "$2/viral/refine/shipped_model_tables.cpp" "$work/tables.cpp" | grep -c '^>') lines differ;" \
         "run: cmake --build BUILD --target phage_model_tables"
    exit 1
fi
echo "shipped_model_tables.cpp is current"
