#!/usr/bin/env bash
# Gene prediction on draft assemblies next to the complete genome. Each shared
# bacterial genome is cut by tools/make_draft.py into RECORDS records (default
# 120), a third of them with a 100-N scaffold gap, gzipped; phage lambda into 3
# records without gaps. vaskel (vaskel_v for the phage) runs on the complete
# genome and on the draft (--gff, then --gff --partial); prodigal (-p meta for
# the phage) on the complete genome, on the draft, and on the draft with -m.
# Draft predictions are mapped back to the genome by tools/draft_to_genome.py,
# complete genes only, and scored by score-genes against the full reference and
# against the reference genes that lie wholly inside one piece of the draft.
# vaskel's draft GFF is checked with gt gff3validator and for CDS across gaps.
# Exit status: 0 unless a tool is broken (a complete-genome run fails, a draft
# or mapping tool fails, vaskel writes invalid GFF or a CDS across a gap); a
# draft run that writes no GFF shows n/a. Accuracy never fails the script.
# usage: bench/run_drafts.sh BUILD_DIR [RECORDS]
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [RECORDS]" >&2; exit 2; }
build=$(cd "$1" && pwd) || exit 2
records=${2:-120}
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
score=$here/../shared/tools/score-genes
seed=20260815
[ -d "$data" ] || { echo "no reference genomes in $data: skipped"; exit 0; }

missing=()
command -v prodigal >/dev/null || missing+=(prodigal)
command -v gt >/dev/null || missing+=(genometools)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
broken=0
notes=()
fail() { notes+=("FAILED: $*"); broken=1; }

row() { printf '%-17s %-26s %6s %8s %8s %7s %6s\n' "$@"; }

# scores REF PRED: "genes 3'F1 start-share" from score-genes' last line
scores() { "$score" "$1" "$2" | awk 'END {print $(NF-4), $(NF-1), $NF}'; }

# complete_row GENOME RUN REF PRED: a run on the complete genome
complete_row() {
  local s
  s=$(scores "$3" "$4") || { fail "$1 $2: score-genes"; return; }
  set -- "$1" "$2" $s
  row "$1" "$2" "$3" "$4" - "$5" -
}

# draft_row GENOME RUN DIR GFF CHECK: a run on the draft, mapped back and scored;
# CHECK=yes validates the GFF and fails on CDS features across gaps
draft_row() {
  local genome=$1 run=$2 d=$3 gff=$4 check=$5 status crossed total full restricted
  if [ ! -s "$gff" ]; then
    row "$genome" "$run" n/a n/a n/a n/a n/a
    return
  fi
  if [ "$check" = yes ] && ! gt gff3validator "$gff" >"$gff.gt" 2>&1; then
    fail "$genome $run: gt gff3validator: $(head -1 "$gff.gt")"
  fi
  python3 "$here/tools/draft_to_genome.py" "$d/map.tsv" "$gff" --complete-only \
    --ref "$data/$genome.cds.tsv" --ref-out "$d/ref.inside.tsv" >"$gff.tsv" 2>"$gff.err"
  status=$?
  [ $status -le 1 ] || { fail "$genome $run: draft_to_genome.py: $(tail -1 "$gff.err")"; return; }
  crossed=$(grep -c '^crosses gap' "$gff.err")
  grep -q '^outside piece' "$gff.err" && notes+=("$genome $run: $(tail -1 "$gff.err")")
  [ "$check" = yes ] && [ "$crossed" -gt 0 ] && fail "$genome $run: $crossed CDS across a gap"
  total=$(awk -F'\t' '!/^#/ && $3 == "CDS"' "$gff" | wc -l)
  full=$(scores "$data/$genome.cds.tsv" "$gff.tsv") || { fail "$genome $run: score-genes"; return; }
  restricted=$(scores "$d/ref.inside.tsv" "$gff.tsv") || { fail "$genome $run: score-genes"; return; }
  set -- $full $restricted
  row "$genome" "$run" "$total" "$2" "$5" "$6" "$crossed"
}

# genome NAME PROGRAM RECORDS GAP_SHARE [PRODIGAL_OPTION...]
genome() {
  local name=$1 program=$2 n=$3 share=$4 d=$work/$1 prog opts
  shift 4
  opts=${*:+$* }
  local fna=$data/$name.fna ref=$data/$name.cds.tsv
  prog=$(basename "$program")
  [ -f "$fna" ] && [ -f "$ref" ] || { notes+=("$name: not in $data, skipped"); return; }
  mkdir -p "$d"
  if ! python3 "$here/tools/make_draft.py" "$fna" "$d/draft.fna.gz" --records "$n" \
      --gap-share "$share" --gap-length 100 --seed "$seed" --map "$d/map.tsv"; then
    fail "$name: make_draft.py"; return
  fi
  gunzip -c "$d/draft.fna.gz" >"$d/draft.fna"
  ln -s "$fna" "$d/genome.fna"
  cd "$d" || return  # vaskel_v takes a genome name only when it starts with a letter or digit

  if "$program" genome.fna complete.txt >complete.log 2>&1; then
    complete_row "$name" "$prog complete" "$ref" "$d/complete.txt"
  else
    fail "$name: $prog on the complete genome"
  fi
  "$program" draft.fna.gz draft.txt --gff draft.gff >draft.log 2>&1 ||
    notes+=("$name: $prog on the draft: exit status $?: $(tail -1 draft.log)")
  draft_row "$name" "$prog draft" "$d" "$d/draft.gff" yes
  "$program" draft.fna.gz partial.txt --gff partial.gff --partial >partial.log 2>&1 ||
    notes+=("$name: $prog --partial on the draft: exit status $?: $(tail -1 partial.log)")
  draft_row "$name" "$prog draft --partial" "$d" "$d/partial.gff" yes

  if prodigal "$@" -q -f gff -i "$fna" -o "$d/prodigal.gff"; then
    complete_row "$name" "prodigal ${opts}complete" "$ref" "$d/prodigal.gff"
  else
    fail "$name: prodigal on the complete genome"
  fi
  prodigal "$@" -q -f gff -i "$d/draft.fna" -o "$d/prodigal.draft.gff" ||
    fail "$name: prodigal on the draft"
  draft_row "$name" "prodigal ${opts}draft" "$d" "$d/prodigal.draft.gff" no
  prodigal "$@" -m -q -f gff -i "$d/draft.fna" -o "$d/prodigal.m.gff" ||
    fail "$name: prodigal -m on the draft"
  draft_row "$name" "prodigal ${opts}-m draft" "$d" "$d/prodigal.m.gff" no
}

echo "Drafts: $records records for bacteria, a third with a 100-N gap; phage: 3 records; seed $seed"
echo "3' F1 against all reference genes (full) and against those wholly inside one piece (in);"
echo "draft runs: complete genes (partial=00) mapped back; genes: all CDS; start: exact-start"
echo "share (of the in-reference on drafts); gaps: CDS features across a gap"
echo
row genome run genes "F1 full" "F1 in" start gaps
for name in ecoli_k12_mg1655 mtb_h37rv ctra_duw3; do
  genome "$name" "$build/bacterial/vaskel" "$records" 0.3333
done
genome phage_lambda "$build/viral/vaskel_v" 3 0 -p meta
echo
for note in "${notes[@]}"; do echo "$note"; done
exit $broken
