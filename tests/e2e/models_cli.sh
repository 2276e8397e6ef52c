#!/usr/bin/env bash
# --save-model and --model as a user meets them on the bundled genome: a saved
# model predicts the genes of the training run again, without training, and a
# model file that is not whole, not of this version or not of the run's genetic
# code ends the run with one error line, status 255 and no file written.
# usage: models_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$1
HERE=$3/vaskel
genome=$3/../../examples/ctra_duw3.fna
TOOLS=$3/../../tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# same NAME A B: the two files are byte for byte the same
same() { cmp -s "$2" "$3" || fail "$1: $2 and $3 differ"; }

# run NAME ARGS...: a run that must succeed
run() {
    local name=$1
    shift
    "$VASKEL" "$@" >$name.stdout 2>$name.stderr </dev/null || fail "$name: status $?: $(tail -1 $name.stderr)"
}

# Training with --save-model writes the pinned genes and files; the model
# predicts them again, also when it comes from standard output.
run train "$genome" ctra.txt -n -p --gff train.gff --save-model ctra.model
same "--save-model" ctra.txt "$HERE/ctra_duw3.table"
sha256sum -c --quiet "$HERE/ctra_duw3.sha256" || fail "--save-model: the sequence files differ"
head -2 ctra.model | tr '\n' ' ' | grep -qx 'vaskel-model format 1 ' || fail "the model file's first lines"
mkdir applied && cd applied || exit 1
run apply "$genome" ctra.txt -n -p --gff apply.gff --model ../ctra.model --save-model again.model
same "--model" ctra.txt "$HERE/ctra_duw3.table"
# The GFF3 comment holds the command line, which differs; the genes do not.
same "--model GFF" <(grep -v '^# ' apply.gff) <(grep -v '^# ' ../train.gff)
sha256sum -c --quiet "$HERE/ctra_duw3.sha256" || fail "--model: the sequence files differ"
same "the applied model saved again" again.model ../ctra.model
grep -q "Setting parameters and training ORFs" apply.stdout && fail "--model trained"
genes=$(grep -c $'\tCDS\t' apply.gff)
python3 "$TOOLS/compare_gene_sets.py" apply.gff ../train.gff | grep -q "identical $genes (1.0000 of A)  records with the same genes 1 of 1" ||
    fail "compare_gene_sets.py: $(python3 "$TOOLS/compare_gene_sets.py" apply.gff ../train.gff)"
head -n -3 ../train.gff >fewer.gff
python3 "$TOOLS/compare_gene_sets.py" apply.gff fewer.gff | grep -q "identical $((genes - 3)) .* 0 of 1" ||
    fail "compare_gene_sets.py misses 3 genes: $(python3 "$TOOLS/compare_gene_sets.py" apply.gff fewer.gff)"
cd .. || exit 1
run to-stdout "$genome" out.txt --save-model -
same "--save-model -" to-stdout.stdout ctra.model
grep -q "^Runtime" to-stdout.stderr || fail "--save-model -: the console lines are not on standard error"

# The model keeps the training run's -g and genetic code: a -m model with -m, a -g 150 model without -g.
run train-g "$genome" g150.txt -g 150 -m --save-model g150.model
run apply-g "$genome" g150.applied.txt -m --model g150.model
same "-g 150 -m" g150.txt g150.applied.txt

# refused MODEL-FILE MESSAGE [OPTIONS...]: status 255, the one error line, nothing written
refused() {
    local model=$1 message=$2
    shift 2
    rm -rf refused && mkdir refused && cd refused || exit 1
    "$VASKEL" "$genome" out.txt --gff out.gff --save-model out.model --model "$model" "$@" \
        >stdout 2>stderr </dev/null
    local status=$?
    [ "$status" = 255 ] || fail "$model $*: status $status"
    [ -s stdout ] && fail "$model $*: printed $(head -1 stdout)"
    printf '%s\n' "$message" | cmp -s - stderr || fail "$model $*: standard error: $(cat stderr)"
    ls out.* >/dev/null 2>&1 && fail "$model $*: wrote $(ls out.*)"
    cd .. || exit 1
}

sed 's/^format 1$/format 2/' ctra.model >newer.model
head -c 60000 ctra.model >cut.model
sed '0,/^b /s/^b /b 1/' ctra.model >damaged.model
cmp -s damaged.model ctra.model && fail "damaged.model is not damaged"
printf '>ctra\nacgt\n' >genome.model

refused ../missing.model "ERROR!!! Can't open the model file '../missing.model'."
refused ../newer.model "ERROR!!! The model file '../newer.model' was written in format version 2; this vaskel reads version 1."
refused ../cut.model "ERROR!!! The model file '../cut.model' is truncated (its last line is cut)."
refused ../damaged.model "ERROR!!! The model file '../damaged.model' is damaged (its checksum does not match)."
refused ../genome.model "ERROR!!! The model file '../genome.model' is not a vaskel model file."
refused ../ctra.model "ERROR!!! The model file '../ctra.model' was trained with translation table 11, not with 4 (see --code and -m)." -m
refused ../ctra.model "ERROR!!! The model file '../ctra.model' was trained with translation table 11, not with 25 (see --code and -m)." --code 25
refused ../g150.model "ERROR!!! The model file '../g150.model' was trained with translation table 4, not with 11 (see --code and -m)."
cp ctra.model kept.model
refused ../ctra.model "ERROR!!! The output file '../ctra.model' is the model file itself." --plot ../ctra.model
same "a refused run" ctra.model kept.model

[ $failures = 0 ] || { echo "$failures failures"; exit 1; }
echo "saved models: all checks passed"
