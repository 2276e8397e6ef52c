#!/usr/bin/env bash
# Accuracy and speed of vaskel_v on the shared phages: the default run, --refine
# and prodigal -p meta side by side. Per phage: genes, 3' F1, the share of
# exact starts, the wrong starts upstream (too long) and downstream (too short)
# of the reference one (score-genes --starts against the reference table) and
# the wall time in ms (best of RUNS). Then the nine phages as one multi-record
# file (a virome), each record scored on its own against its table.
#
# Leave one out: a phage whose sequence made a shipped model is run with
# --phage-models on the shipped models less that one (make_phage_models
# --model-set --shipped writes them as a set file). In the virome, whose
# records share one run, the whole phages train their own models and read the
# shipped ones only as a prior; those records whose own sequence made a shipped
# model are marked with * (their figure is not leave-one-out).
# usage: bench/run_viral_refine.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
data=$here/../shared/data
score=$here/../shared/tools/score-genes
vaskel_v=$(cd "$build" && pwd)/viral/vaskel_v
generator=$(cd "$build" && pwd)/viral/make_phage_models
phages="b3 bcep176 de3 k lambda miro mu n4 t7"
[ -d "$data" ] && [ -x "$score" ] || { echo "no reference phages in $data"; exit 0; }
command -v prodigal >/dev/null || { echo "prodigal is not installed"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# best wall ms of RUNS runs of COMMAND...
wall_ms() {
  local best=""
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N)
    local ms=$(( (t1 - t0) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# genes, 3' F1, exact-start share, too-long and too-short starts of a GFF against a reference table
scores() {
  "$score" "$1" "$2" --json | python3 -c '
import json, sys
d = list(json.load(sys.stdin).values())[0]
print("%4d %.4f %.4f %4d %4d" % (d["genes"], d["f1"], d["start"], d["too_long"], d["too_short"]))'
}

# The shipped models as a set file, and per phage the option that keeps its
# own sequence out of them (none for a phage that made no shipped model).
"$generator" --model-set shipped.txt --shipped || { echo "make_phage_models failed"; exit 1; }
loo_set() {
  grep -q "^model phage_$1 " shipped.txt || return 0
  awk -v self="phage_$1" '$1 == "model" {keep = $2 != self} NR == 1 || keep' shipped.txt >"models_$1.txt"
  echo "--phage-models models_$1.txt"
}

set=""
run_default() { rm -f res.txt; "$vaskel_v" "$1" res.txt --gff "$2"; }
# shellcheck disable=SC2086
run_refine() { rm -f res.txt; "$vaskel_v" "$1" res.txt --refine $set --gff "$2"; }
run_peer() { prodigal -p meta -q -i "$1" -f gff -o "$2"; }

printf '%-9s | %-37s | %-37s | %-37s\n' "" "default" "--refine (leave one out)" "prodigal -p meta"
printf '%-9s |' phage
for _ in 1 2 3; do printf ' %4s %6s %6s %4s %5s %6s |' genes F1 start long short ms; done
printf '\n'
: >summary
for p in $phages; do
  fna=$data/phage_$p.fna; ref=$data/phage_$p.cds.tsv
  set=$(loo_set "$p")
  line=$(printf '%-9s' "$p")
  for kind in default refine peer; do
    ms=$(wall_ms run_$kind "$fna" $kind.gff)
    run_$kind "$fna" $kind.gff >/dev/null 2>&1
    s=$(scores "$ref" $kind.gff)
    echo "$p $kind $s" >>summary
    line="$line | $s $(printf '%6s' "$ms")"
  done
  echo "$line"
done
set=""

# The virome: the nine genomes as records of one file, scored per record.
for p in $phages; do cat "$data/phage_$p.fna"; done >virome.fna
echo
echo "virome: the nine phages as records of one file (* : the record's sequence made a shipped model)"
for kind in default refine peer; do
  echo "$kind wall ms: $(wall_ms run_$kind virome.fna virome_$kind.gff)"
  run_$kind virome.fna virome_$kind.gff >/dev/null 2>&1
done
for p in $phages; do
  name=$(head -1 "$data/phage_$p.fna" | sed 's/^>//; s/[[:space:]].*//')
  mark=" "; grep -q "^model phage_$p " shipped.txt && mark="*"
  line=$(printf '%-8s%s' "$p" "$mark")
  for kind in default refine peer; do
    awk -v n="$name" -F'\t' '/^#/ || $1 == n' virome_$kind.gff >one.gff
    s=$(scores "$data/phage_$p.cds.tsv" one.gff)
    echo "virome_$p $kind $s" >>summary
    line="$line | $s"
  done
  echo "$line"
done

echo
echo "means over the nine phages (whole genome / virome record): 3' F1, exact starts, too-long and too-short starts (sums)"
awk '{ k = ($1 ~ /^virome_/ ? "virome " : "genome ") $2; f[k] += $4; s[k] += $5; lo[k] += $6; sh[k] += $7; n[k]++ }
     END { for (k in f) printf "%-16s F1 %.4f  start %.4f  long %d  short %d\n", k, f[k] / n[k], s[k] / n[k], lo[k], sh[k] }' summary | sort
awk '$1 !~ /^virome_/ { f[$1, $2] = $4; s[$1, $2] = $5; if ($2 == "peer") ph[++n] = $1 }
     END { for (i = 1; i <= n; i++) { p = ph[i]; both += f[p, "refine"] >= f[p, "peer"]; st += s[p, "refine"] - s[p, "peer"] }
           printf "--refine 3'"'"'F1 at or above the peer on %d of %d phages; mean exact starts minus the peer'"'"'s %+.4f\n", both, n, st / n }' summary

# Short records: the four phages whose sequences built no shipped model, cut
# into 12 kb records (a shipped model each, --partial); the complete genes,
# mapped back to the genome, scored against the whole table (genes across a
# cut count as missed for both programs).
echo
echo "12 kb records of the phages outside the shipped models (complete genes)"
pieces() {
  python3 - "$1" "$2" <<'PY'
import sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
with open(sys.argv[2], "w") as f:
    for i in range(0, len(seq), 12000):
        f.write(">piece%d\n%s\n" % (i // 12000, seq[i:i + 12000]))
PY
}
complete_genes() {
  python3 - "$1" "$2" <<'PY'
import sys
with open(sys.argv[2], "w") as out:
    for line in open(sys.argv[1]):
        t = line.split("\t")
        if len(t) < 9 or t[2] != "CDS" or ("partial=" in t[8] and "partial=00" not in t[8]):
            continue
        offset = 12000 * int(t[0].replace("piece", ""))
        out.write("%d\t%d\t%s\n" % (int(t[3]) + offset, int(t[4]) + offset, t[6]))
PY
}
for p in b3 de3 miro mu; do
  pieces "$data/phage_$p.fna" pieces.fna
  rm -f res.txt; "$vaskel_v" pieces.fna res.txt --refine --partial --gff pieces_refine.gff >/dev/null 2>&1
  prodigal -p meta -q -i pieces.fna -f gff -o pieces_peer.gff
  complete_genes pieces_refine.gff refine.tsv
  complete_genes pieces_peer.gff peer.tsv
  printf '%-9s | --refine %s | prodigal -p meta %s\n' "$p" "$(scores "$data/phage_$p.cds.tsv" refine.tsv)" \
    "$(scores "$data/phage_$p.cds.tsv" peer.tsv)"
done
