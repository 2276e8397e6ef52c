#!/usr/bin/env bash
# The workflow on a real single-node SLURM cluster (Debian's slurm-wlm and
# munge, all state in a temporary folder, the daemons ended on exit): the
# README's cluster command as it stands on four small genomes, checked against
# a local run of the README's default command; then a genome that a one-minute
# time limit kills (TIMEOUT in the summary, the others annotated, a non-zero
# exit) beside one that the retry with twice the time limit saves.
# usage: slurm_cli.sh VASKEL VASKEL_V E2E_DIR SHARED_DATA_DIR
set -u
VASKEL=$(realpath "$1")
VASKEL_V=$(realpath "$2")
E2E=$(cd "$3" && pwd)
REPO=$(cd "$E2E/../.." && pwd)
skip() { echo "SLURM test skipped: $*"; exit 77; }
for tool in snakemake munged slurmctld slurmd sbatch; do
    if ! command -v $tool >/dev/null; then
        [ "${CI:-}" = true ] && { echo "FAIL $tool is not installed (.ci/run installs it)"; exit 1; }
        skip "$tool is not installed (apt-get install snakemake slurm-wlm munge)"
    fi
done
[ "$(id -u)" = 0 ] || skip "the test cluster's daemons run as root"

work=$(mktemp -d)
chmod 755 "$work"  # munged wants every folder above its socket open to all
# shellcheck source=slurm/cluster.sh
. "$E2E/slurm/cluster.sh"
trap 'slurm_stop; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT
slurm_start "$work/slurm" || skip "SLURM did not start here"
export USER=${USER:-$(id -un)}  # Snakemake's SLURM support asks for it
export VASKEL_DIR=$REPO PATH="$(dirname "$VASKEL"):$(dirname "$VASKEL_V"):$PATH"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# Two outputs hold the same genes: equal but for the GFF3 line that records the command.
same() { [ -f "$1" ] && [ -f "$2" ] && cmp -s <(grep -v '^# .*command line:' "$1") <(grep -v '^# .*command line:' "$2"); }

# The commands as the README gives them (or the page of docs/ that its workflow section moved to).
readme_command() {  # PATTERN
    cat "$REPO/README.md" "$REPO"/docs/*.md 2>/dev/null \
        | grep -E "^snakemake -s \"\\\$VASKEL_DIR/workflow/Snakefile\" .*$1" | head -n 1
}
cluster_cmd=$(readme_command "--profile ")
local_cmd=$(readme_command "--cores [0-9]+ --config genomes=my_genomes out=results$")
[ -n "$cluster_cmd" ] && [ -n "$local_cmd" ] || { echo "FAIL no workflow commands in the README"; exit 1; }

mkdir "$work/genomes"
cp "$REPO/examples/phage_lambda.fna" "$REPO/examples/ctra_duw3.fna" "$work/genomes/"
python3 - "$REPO/examples/ctra_duw3.fna" "$work/genomes" <<'PY'
import gzip, sys
seq = "".join(l.strip() for l in open(sys.argv[1]) if not l.startswith(">"))
with gzip.open(sys.argv[2] + "/piece.fna.gz", "wt") as f:   # viral by its size
    f.write(">piece\n" + seq[200000:350000] + "\n")
with open(sys.argv[2] + "/draft.fna", "w") as f:            # three records: --partial
    for i, (a, b) in enumerate([(0, 300000), (300000, 700000), (700000, len(seq))]):
        f.write(">contig_%d\n%s\n" % (i + 1, seq[a:b]))
PY
for run in local cluster; do
    mkdir "$work/$run"
    ln -s "$work/genomes" "$work/$run/my_genomes"
done

# A killed genome, in two runs that go on beside the main ones (they wait for
# the time limit). The wrapper stands in for vaskel_v: it runs out of time on
# the genome "slow", and on "retry" only under a one-minute limit. The retry
# run also names a partition on the command line: the jobs keep their own
# memory and time.
mkdir "$work/bin"
cat >"$work/bin/vaskel_v" <<EOF
#!/usr/bin/env bash
case \$(basename "\$1") in
slow.*) exec sleep 600 ;;
retry.*) scontrol show job "\$SLURM_JOB_ID" | grep -q 'TimeLimit=00:01:00' && exec sleep 600 ;;
esac
exec "$VASKEL_V" "\$@"
EOF
chmod +x "$work/bin/vaskel_v"
for run in kill retry; do mkdir -p "$work/$run/my_genomes"; done
cp "$REPO/examples/phage_lambda.fna" "$REPO/examples/ctra_duw3.fna" "$work/kill/my_genomes/"
cp "$REPO/examples/phage_lambda.fna" "$work/kill/my_genomes/slow.fna"
cp "$REPO/examples/phage_lambda.fna" "$work/retry/my_genomes/retry.fna"
# Each run is bounded in time: a run that hangs fails the test instead.
(cd "$work/kill" && timeout 400 bash -c "$cluster_cmd vaskel_v=$work/bin/vaskel_v runtime=1 --retries 0") >"$work/kill.log" 2>&1 &
kill_pid=$!
(cd "$work/retry" && timeout 400 bash -c "$cluster_cmd vaskel_v=$work/bin/vaskel_v runtime=1 threads=2 --default-resources slurm_partition=debug") >"$work/retry.log" 2>&1 &
retry_pid=$!

(cd "$work/local" && timeout 300 bash -c "$local_cmd") >"$work/local.log" 2>&1 || { fail "local run"; tail -n 20 "$work/local.log"; }
start=$(date +%s.%N)
(cd "$work/cluster" && timeout 300 bash -c "$cluster_cmd") >"$work/cluster.log" 2>&1 || { fail "README cluster command"; tail -n 30 "$work/cluster.log"; }
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" 'BEGIN { printf "cluster run of 4 genomes: %.1f s of wall time\n", e - s }'

scontrol show jobs -o | grep -F "WorkDir=$work/cluster" >"$work/jobs_main"
[ "$(grep -c . "$work/jobs_main")" = 4 ] || fail "one batch job per genome: $(grep -c . "$work/jobs_main") jobs"
[ "$(grep -c 'JobName=snakejob_annotate' "$work/jobs_main")" = 4 ] || fail "only annotate jobs go to the cluster"
[ "$(grep -c 'JobState=COMPLETED' "$work/jobs_main")" = 4 ] || fail "every job completed"
# Memory follows the genome's size: the 1 Mb genomes ask for more than the phage.
mem() { grep -o 'MinMemoryNode=[0-9]*' "$work/jobs_main" | sort -t= -k2 -n | sed -n "$1p" | cut -d= -f2; }
[ "$(mem 1)" -ge 1000 ] && [ "$(mem 4)" -gt "$(mem 1)" ] || fail "memory by size: $(mem 1) .. $(mem 4) MB"

L=$work/local/results
C=$work/cluster/results
seconds_col() { cut -f1-6,8- "$1"; }
[ "$(seconds_col "$L/summary.tsv")" = "$(seconds_col "$C/summary.tsv")" ] || fail "summary differs from the local run"
[ "$(awk -F'\t' 'NR > 1 && $8 == "ok"' "$C/summary.tsv" | wc -l)" = 4 ] || fail "four genomes ok: $(cat "$C/summary.tsv")"
grep -q '^draft	1042519	0.4131	3	.*	ok	vaskel --refine --partial$' "$C/summary.tsv" || fail "draft row: $(grep ^draft "$C/summary.tsv")"
for name in phage_lambda ctra_duw3 piece draft; do
    for ending in gff faa fna txt; do
        same "$L/$name/$name.$ending" "$C/$name/$name.$ending" || fail "$name.$ending differs from the local run"
    done
done

# The killed genome and its retry.
wait $kill_pid && fail "a run with a killed genome ends with status 0"
wait $retry_pid || { fail "the retry with twice the time limit"; tail -n 20 "$work/retry.log"; }

K=$work/kill/results
row() { awk -F'\t' -v n="$2" '$1 == n' "$1/summary.tsv"; }
row "$K" slow | grep -q '	failed (TIMEOUT)	vaskel_v --refine$' || { fail "slow marked TIMEOUT: $(row "$K" slow)"; tail -n 30 "$work/kill.log"; }
[ "$(row "$K" slow | cut -f2-6)" = "				" ] || fail "a killed genome has no figures: $(row "$K" slow)"
for name in phage_lambda ctra_duw3; do
    row "$K" $name | grep -q '	ok	' || fail "$name annotated beside the killed genome: $(row "$K" $name)"
    same "$K/$name/$name.gff" "$L/$name/$name.gff" || fail "$name.gff differs beside the killed genome"
done
for ending in gff faa fna txt status; do
    [ -e "$K/slow/slow.$ending" ] && fail "the killed genome left slow.$ending"
done
[ -s "$K/slow/slow.log" ] || fail "the killed genome keeps its log"
row "$work/retry/results" retry | grep -q '	ok	' || fail "retry annotated: $(row "$work/retry/results" retry)"
limits=$(scontrol show jobs -o | grep -F "WorkDir=$work/retry" | grep -o 'TimeLimit=[0-9:]*' | sort | tr '\n' ' ')
[ "$limits" = "TimeLimit=00:01:00 TimeLimit=00:02:00 " ] || fail "retry: one job per attempt, time doubled: $limits"
mems=$(scontrol show jobs -o | grep -F "WorkDir=$work/retry" | grep -o 'MinMemoryNode=[0-9]*' | cut -d= -f2 | sort -n)
[ "$(echo "$mems" | tail -n 1)" = $(($(echo "$mems" | head -n 1) * 2)) ] || fail "retry: memory doubled: $mems"
[ "$(scontrol show jobs -o | grep -F "WorkDir=$work/retry" | grep -c 'NumCPUs=2 ')" = 2 ] || fail "threads=2: two CPUs a job"

echo "slurm: $failures failure(s)"
[ $failures = 0 ]
