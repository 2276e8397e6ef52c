#!/usr/bin/env bash
# Writes the shipped phage models of vaskel_v --refine (the generated
# viral/refine/shipped_model_tables.cpp) from the phages' sequences, with
# tools/make_phage_models.cpp: the bundled lambda genome and four phages of the
# shared data folder, spanning GC 0.30 to 0.62. The one list of the phages for
# the build target (phage_model_tables) and for the test that the committed
# file is current.
# usage: make_phage_tables.sh MAKE_PHAGE_MODELS OUTPUT.cpp [SHARED_DATA_DIR]
# Status 77 (skipped) when the shared data folder lacks one of the phages.
set -eu
generator=$1
out=$2
here=$(cd "$(dirname "$0")/.." && pwd)
data=${3:-$here/../shared/data}
genomes=(phage_k="$data/phage_k.fna" phage_n4="$data/phage_n4.fna" phage_t7="$data/phage_t7.fna"
         phage_lambda="$here/examples/phage_lambda.fna" phage_bcep176="$data/phage_bcep176.fna")
for genome in "${genomes[@]}"; do
    [ -f "${genome#*=}" ] || { echo "skipped: ${genome#*=} is absent"; exit 77; }
done
exec "$generator" "$out" "${genomes[@]}"
