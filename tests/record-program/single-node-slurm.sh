#!/usr/bin/env bash
# A Slurm cluster of one node on this machine, for a test: munged, slurmctld and slurmd,
# each with its files in folder DIR and listening on the loopback only, with the linuxproc
# process tracker and no cgroups, so that it needs no system setup.
#   single-node-slurm.sh start DIR   writes DIR/slurm.conf, starts the daemons and waits
#                                    until the node takes jobs; clients then need
#                                    SLURM_CONF=DIR/slurm.conf. Status 77: Slurm cannot
#                                    start here (the reason on standard error).
#   single-node-slurm.sh stop DIR    stops the daemons it started, by their process ids
set -euo pipefail

mode=${1:?usage: $0 start|stop DIR}
dir=$(cd "${2:?usage: $0 start|stop DIR}" && pwd)

cannot() { echo "single-node Slurm cannot start: $*" >&2; exit 77; }

# A port nobody listens on now, for a daemon to take.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return; fi
  done
  cannot "no free port on the loopback"
}

stop() {
  local name pid
  for name in slurmd slurmctld munged; do
    [ -f "$dir/$name.pid" ] || continue
    pid=$(cat "$dir/$name.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/$name.pid"
  done
}

# Waits up to $1 tenths of a second for command $3... to succeed, while daemon $2 runs.
wait_until() {
  local n=$1 daemon=$2
  shift 2
  for _ in $(seq "$n"); do
    "$@" >/dev/null 2>&1 && return 0
    # No pid file yet: it is still starting.
    if [ -f "$dir/$daemon.pid" ] && ! kill -0 "$(cat "$dir/$daemon.pid")" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

start() {
  for tool in munged slurmctld slurmd sinfo; do
    command -v "$tool" >/dev/null || cannot "$tool is not installed"
  done
  mkdir -p "$dir/state" "$dir/spool" "$dir/munge"
  chmod 700 "$dir/munge"
  # A key of its own, so that no other munged's clients can talk to this cluster.
  head -c 1024 /dev/urandom >"$dir/munge/munge.key"
  chmod 400 "$dir/munge/munge.key"
  munged --force --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
    --pid-file="$dir/munged.pid" --log-file="$dir/munged.log" --seed-file="$dir/munge/seed" ||
    cannot "munged did not start: $(tail -n 1 "$dir/munged.log" 2>/dev/null)"

  local cpus memory user
  cpus=$(nproc)
  memory=$(($(awk '/MemTotal/ { print int($2 / 1024) }' /proc/meminfo) / 2))
  user=$(id -un)
  cat >"$dir/slurm.conf" <<CONF
ClusterName=farmtest
SlurmctldHost=$(hostname -s)(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$dir/munge/munge.socket
CredType=cred/munge
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmdTimeout=300
NodeName=farmnode NodeHostname=$(hostname) NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=farm Nodes=farmnode Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$dir/slurm.conf
  slurmctld -i -f "$SLURM_CONF" || cannot "slurmctld did not start: $(tail -n 1 "$dir/slurmctld.log" 2>/dev/null)"
  wait_until 600 slurmctld scontrol ping || cannot "slurmctld does not answer: $(tail -n 1 "$dir/slurmctld.log" 2>/dev/null)"
  slurmd -N farmnode -f "$SLURM_CONF" || cannot "slurmd did not start: $(tail -n 1 "$dir/slurmd.log" 2>/dev/null)"
  idle() { sinfo -h -n farmnode -o %t | grep -qx idle; }
  wait_until 600 slurmd idle || cannot "the node does not come up: $(tail -n 1 "$dir/slurmd.log" 2>/dev/null)"
}

stop_unless_started() {
  local code=$?
  [ "$code" -eq 0 ] || stop
  exit "$code"
}

case "$mode" in
start)
  # Whatever fails on the way, nothing is left running.
  trap stop_unless_started EXIT
  start
  ;;
stop) stop ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
