#!/usr/bin/env bash
# Saved models on the inputs they serve: a draft of a species with a finished
# genome, and a plasmid-sized piece of it.
#
# For each shared bacterial genome, vaskel trains on the complete genome and
# saves its model (--save-model). The genome is cut by tools/make_draft.py into
# RECORDS records (default 120), a third with a 100-N gap (seed 1). On the draft,
# vaskel --partial runs twice: trained on the draft itself ("self") and with the
# complete genome's model ("model"). Both are mapped back (tools/draft_to_genome.py,
# complete genes) and scored by score-genes against the reference genes inside
# one piece; tools/compare_gene_sets.py counts the genes identical in both runs
# record by record, and the complete-genome genes inside one piece that each
# draft run reproduces exactly.
# Then pieces of 60000, 20000 and 10000 bases of E. coli at three
# places stand in for a plasmid: self-trained against the model, scored against
# the reference genes inside the piece and against the complete-genome genes.
# Accuracy never fails the script; a broken tool or a failed model run does.
# usage: bench/run_models.sh BUILD_DIR [RECORDS]
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [RECORDS]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
records=${2:-120}
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
score=$here/../shared/tools/score-genes
vaskel=$build/bacterial/vaskel
compare="python3 $here/tools/compare_gene_sets.py"
[ -d "$data" ] || { echo "no reference genomes in $data: skipped"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
broken=0
fail() { echo "FAILED: $*"; broken=1; }

# f1 REF PRED: "3'F1 exact-start-share" from score-genes' last line
f1() { "$score" "$1" "$2" | awk 'END {print $(NF-1), $NF}'; }
# same REF PRED: "identical/genes of REF"
same() { $compare "$1" "$2" | awk '{print $8 "/" $3}'; }
# table_tsv TABLE: a gene table as "start end strand id" lines
table_tsv() { awk 'NF == 6 && $1 ~ /^[0-9]+$/ {print $2 "\t" $3 "\t" $4 "\tg" $1}' "$1"; }
# gff_tsv GFF: the complete genes of a one-record GFF as "start end strand"
gff_tsv() { awk -F'\t' '$3 == "CDS" && $9 ~ /partial=00/ {print $4 "\t" $5 "\t" $7}' "$1"; }

draft_row() { printf '%-17s %-6s %6s %7s %6s %16s %16s\n' "$@"; }

# draft GENOME: the complete genome's model against self-training on its draft
draft() {
  local name=$1 d=$work/$1 fna=$data/$1.fna ref=$data/$1.cds.tsv run
  [ -f "$fna" ] && [ -f "$ref" ] || { echo "$name: not in $data, skipped"; return; }
  mkdir -p "$d" && cd "$d" || return
  "$vaskel" "$fna" complete.txt --save-model complete.model >complete.log 2>&1 ||
    { fail "$name: vaskel on the complete genome"; return; }
  python3 "$here/tools/make_draft.py" "$fna" draft.fna.gz --records "$records" --gap-share 0.33 \
    --seed 1 --map map.tsv || { fail "$name: make_draft.py"; return; }
  "$vaskel" draft.fna.gz self.txt --partial --gff self.gff >self.log 2>&1 ||
    echo "$name: self-trained draft run: exit status $?: $(tail -1 self.log)"
  "$vaskel" draft.fna.gz model.txt --partial --gff model.gff --model complete.model >model.log 2>&1 ||
    { fail "$name: draft run with the model"; return; }
  table_tsv complete.txt >complete.tsv
  for run in self model; do
    [ -s $run.gff ] || { draft_row "$name" $run n/a n/a n/a n/a n/a; continue; }
    python3 "$here/tools/draft_to_genome.py" map.tsv $run.gff --complete-only --ref "$ref" \
      --ref-out ref.inside.tsv >$run.tsv 2>$run.err
    [ $? -le 1 ] || { fail "$name $run: draft_to_genome.py"; continue; }
    python3 "$here/tools/draft_to_genome.py" map.tsv $run.gff --complete-only --ref complete.tsv \
      --ref-out complete.inside.tsv >/dev/null 2>&1
    local s records_same
    s=$(f1 ref.inside.tsv $run.tsv) || { fail "$name $run: score-genes"; continue; }
    set -- $s
    records_same=-
    [ $run = model ] && [ -s self.gff ] &&
      records_same=$($compare self.gff model.gff | awk '{print $8 "/" $3 " (" $17 "/" $19 ")"}')
    draft_row "$name" $run "$(wc -l <$run.tsv)" "$1" "$2" "$(same complete.inside.tsv $run.tsv)" "$records_same"
  done
}

piece_row() { printf '%-7s %-6s %7s %5s %5s %7s %6s %9s\n' "$@"; }

# piece OFFSET LENGTH: a piece of E. coli, self-trained and with the E. coli model
piece() {
  local off=$1 len=$2 d=$work/piece_$1_$2 e=$work/ecoli_k12_mg1655 run status
  [ -f "$e/complete.model" ] || return
  mkdir -p "$d" && cd "$d" || return
  python3 - "$data/ecoli_k12_mg1655.fna" "$off" "$len" >piece.fna <<'EOF'
import sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
off, n = int(sys.argv[2]), int(sys.argv[3])
print(f">piece_{off}")
for i in range(off, off + n, 80):
    print(seq[i:min(i + 80, off + n)])
EOF
  awk -v o="$off" -v n="$len" -F'\t' '$1 > o && $2 <= o + n {print $1 - o "\t" $2 - o "\t" $3 "\t" $4}' \
    "$data/ecoli_k12_mg1655.cds.tsv" >ref.tsv
  awk -v o="$off" -v n="$len" -F'\t' '$1 > o && $2 <= o + n {print $1 - o "\t" $2 - o "\t" $3 "\t" $4}' \
    "$e/complete.tsv" >complete.tsv
  for run in self model; do
    local opts=()
    [ $run = model ] && opts=(--model "$e/complete.model")
    "$vaskel" piece.fna $run.txt --gff $run.gff "${opts[@]}" >$run.log 2>&1
    status=$?
    if [ $status -ne 0 ]; then
      [ $run = model ] && fail "piece $off: run with the model"
      piece_row "$off" "$len" $run "st $status" - - - -
      continue
    fi
    gff_tsv $run.gff >$run.tsv
    set -- $(f1 ref.tsv $run.tsv)
    piece_row "$off" "$len" $run "$(wc -l <ref.tsv)" "$(wc -l <$run.tsv)" "$1" "$2" "$(same complete.tsv $run.tsv)"
  done
}

echo "Saved models: the complete genome's model on its draft ($records records, a third with a gap, seed 1)"
echo "genes: complete genes mapped back; F1/start: 3' F1 and exact-start share against the reference"
echo "genes inside one piece; =complete: complete-genome genes inside a piece reproduced exactly;"
echo "=self: genes identical in the self-trained and the model run (records with the same genes)"
echo
draft_row genome run genes F1 start =complete =self
for name in ecoli_k12_mg1655 mtb_h37rv ctra_duw3; do draft "$name"; done
echo
echo "Plasmid-sized pieces of E. coli: self-trained against the E. coli model"
piece_row offset length run "ref" genes F1 start =complete
for len in 60000 20000 10000; do
  for off in 1000000 2500000 4000000; do piece "$off" "$len"; done
done
echo
echo "Another species' model: 3' F1 against the whole reference"
cross() {
  local model=$work/$1/complete.model name=$2
  [ -f "$model" ] || return
  cd "$work/$name" || return
  "$vaskel" "$data/$name.fna" cross.txt --model "$model" >cross.log 2>&1 || { fail "$1 model on $name"; return; }
  printf '%-17s model of %-17s %s   own model %s\n' "$name" "$1" "$(f1 "$data/$name.cds.tsv" cross.txt | cut -d' ' -f1)" \
    "$(f1 "$data/$name.cds.tsv" complete.txt | cut -d' ' -f1)"
}
cross ecoli_k12_mg1655 mtb_h37rv
cross mtb_h37rv ecoli_k12_mg1655
exit $broken
