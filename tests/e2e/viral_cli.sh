#!/bin/bash
# End-to-end checks of vaskel_v: each case runs the program in a scratch folder
# on the fixtures of viral/ (and the bundled lambda genome) and compares its
# standard output, exit status and output files byte for byte with viral/CASE.*.
# Usage: viral_cli.sh VASKEL_BIN VASKEL_V_BIN E2E_DIR SHARED_DATA_DIR
# With UPDATE=1 the expected files are written instead of compared.
set -u
VASKEL_V=$(realpath "$2")
E2E_DIR=$(realpath "$3")
EXPECTED="$E2E_DIR/viral"
LAMBDA="$E2E_DIR/../../examples/phage_lambda.fna"

if [ ! -x "$VASKEL_V" ] || [ ! -f "$LAMBDA" ]; then
    echo "missing program or bundled genome"
    exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# compare EXPECTED_FILE ACTUAL_FILE: an absent expected file means the actual one must not exist.
compare() {
    local expected=$1 actual=$2 name=$3
    if [ "${UPDATE:-0}" = 1 ]; then
        if [ -e "$actual" ]; then cp "$actual" "$expected"; else rm -f "$expected"; fi
        return
    fi
    if [ ! -e "$expected" ]; then
        if [ -e "$actual" ]; then
            echo "FAIL $name: $(basename "$actual") was written"
            failures=$((failures + 1))
        fi
        return
    fi
    if ! cmp -s "$expected" "$actual"; then
        echo "FAIL $name: $(basename "$expected") differs"
        diff "$expected" "$actual" | head -20
        failures=$((failures + 1))
    fi
}

# run_case NAME ARGUMENTS...: runs vaskel_v (invoked as "vaskel_v") in a fresh folder.
run_case() {
    local name=$1
    shift
    local dir="$WORK/$name"
    mkdir -p "$dir"
    cp "$EXPECTED"/*.fa "$dir"/
    cp "$LAMBDA" "$dir/lambda.fna"
    (cd "$dir" && exec -a vaskel_v "$VASKEL_V" "$@" > stdout.txt)
    echo $? > "$dir/status.txt"
    compare "$EXPECTED/$name.stdout" "$dir/stdout.txt" "$name"
    compare "$EXPECTED/$name.status" "$dir/status.txt" "$name"
    compare "$EXPECTED/$name.report" "$dir/out.txt" "$name"
    compare "$EXPECTED/$name.genes" "$dir/gene_out.txt" "$name"
    compare "$EXPECTED/$name.proteins" "$dir/protein_out.txt" "$name"
}

run_case usage_no_arguments
run_case usage_one_argument lambda.fna
run_case usage_genome_name -lambda.fna out.txt
run_case option_flag_after_error lambda.fna out.txt -l 20 -s
run_case option_value_missing lambda.fna out.txt -r -l
run_case option_unknown lambda.fna out.txt -q
run_case option_huge_length lambda.fna out.txt -l 4294967386
run_case genome_unreadable missing.fna out.txt
run_case seed_unreadable lambda.fna out.txt -t missing.fa
run_case output_is_genome lambda.fna lambda.fna
run_case no_orf nogene.fa out.txt
run_case seed_too_short shortorf.fa out.txt -l 90
run_case lambda_default lambda.fna out.txt
run_case lambda_options lambda.fna out.txt -l 20 -e 5 -r -i3 -n -p -l 300
run_case lambda_seed_file lambda.fna out.txt -t seed.fa -o -s -m -c 0.1

# The genome must be left as it was by the refused run.
if ! cmp -s "$LAMBDA" "$WORK/output_is_genome/lambda.fna"; then
    echo "FAIL output_is_genome: the genome file was changed"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all vaskel_v end-to-end cases passed"
