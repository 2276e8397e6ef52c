# A single-node SLURM cluster for tests, from Debian's slurm-wlm and munge, with
# all its state in one folder. Source this file, then:
#   slurm_start DIR   start munged, slurmctld and slurmd; exports SLURM_CONF;
#                     returns non-zero (with the reason on standard error) when
#                     the cluster does not come up
#   slurm_stop        cancel every job, end the daemons, wait for them
# The folders above DIR must be open to all (munged checks). The node has 8
# CPUs and 16000 MB whatever the machine has (jobs are not confined to them);
# its one partition, "debug", is the default. Ports are free ones, so that
# several such clusters can run side by side.

SLURM_TEST_PIDS=()

slurm_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

slurm_start() {
    local dir=$1 host ctld_port slurmd_port i
    host=$(hostname -s)
    mkdir -p "$dir/munge" "$dir/run" "$dir/spool" "$dir/state" "$dir/log"
    # munged wants its socket's folders open to all and its key private.
    chmod 755 "$dir" "$dir/run"
    chmod 700 "$dir/munge"
    head -c 1024 /dev/urandom >"$dir/munge/munge.key"
    chmod 400 "$dir/munge/munge.key"
    munged -F --key-file="$dir/munge/munge.key" --socket="$dir/run/munge.sock" \
        --pid-file="$dir/run/munged.pid" --log-file="$dir/log/munged.log" \
        --seed-file="$dir/munge/munged.seed" 2>>"$dir/log/munged.log" &
    SLURM_TEST_PIDS+=($!)
    for i in $(seq 50); do [ -S "$dir/run/munge.sock" ] && break; sleep 0.1; done
    [ -S "$dir/run/munge.sock" ] || { echo "munged did not start: $(tail -n 3 "$dir/log/munged.log")" >&2; return 1; }
    ctld_port=$(slurm_free_port)
    slurmd_port=$(slurm_free_port)
    cat >"$dir/slurm.conf" <<CONF
ClusterName=vaskeltest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$(id -un)
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/run/munge.sock
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/run/slurmctld.pid
SlurmdPidFile=$dir/run/slurmd.pid
SlurmctldLogFile=$dir/log/slurmctld.log
SlurmdLogFile=$dir/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core_Memory
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
JobAcctGatherType=jobacct_gather/none
ReturnToService=2
SlurmdParameters=config_overrides
KillWait=2
MinJobAge=900
InactiveLimit=0
NodeName=vaskel-node NodeHostname=$host NodeAddr=127.0.0.1 CPUs=8 RealMemory=16000 State=UNKNOWN
PartitionName=debug Nodes=vaskel-node Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$dir/slurm.conf
    slurmctld -D -c -f "$SLURM_CONF" >>"$dir/log/slurmctld.out" 2>&1 &
    SLURM_TEST_PIDS+=($!)
    slurmd -D -N vaskel-node -f "$SLURM_CONF" >>"$dir/log/slurmd.out" 2>&1 &
    SLURM_TEST_PIDS+=($!)
    for i in $(seq 60); do
        [ "$(sinfo -h -o %T 2>/dev/null)" = idle ] && return 0
        sleep 0.5
    done
    echo "the node did not become idle: $(sinfo -h -o %T 2>&1)" >&2
    tail -n 5 "$dir/log/slurmctld.log" "$dir/log/slurmd.log" "$dir/log/"*.out >&2 2>/dev/null
    return 1
}

slurm_stop() {
    local pid
    if [ -n "${SLURM_CONF:-}" ] && scancel --full --quiet --user "$(id -un)" >/dev/null 2>&1; then
        for _ in $(seq 20); do [ -z "$(squeue -h 2>/dev/null)" ] && break; sleep 0.5; done
    fi
    # The node daemon first (it ends the job steps), the controller, then munged.
    for pid in $(printf '%s\n' "${SLURM_TEST_PIDS[@]}" | tac); do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    SLURM_TEST_PIDS=()
}
