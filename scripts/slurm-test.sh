#!/usr/bin/env bash
# Runs an ensemble as a Slurm job array on this machine and checks that the
# merged shards are byte for byte the single run: installs Debian's
# slurm-wlm and munge where they are missing, generates a munge key and a
# slurm.conf for localhost in a temporary folder, starts munged, slurmctld
# and slurmd, submits a 4-task array and a merge job that depends on it,
# waits (at most SLURM_TEST_WAIT seconds, default 300), compares, and stops
# every daemon it started.
#
# Exits 0 when the outputs agree; 0 with a line beginning "slurm-test:
# SKIPPED" only where this machine cannot install or run the daemons (no
# root and no sudo without a password, no package source, a daemon that
# does not start); 1 for every other failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
plexa=$root/build/bin/plexa
wait_limit=${SLURM_TEST_WAIT:-300}

skip() {
  echo "slurm-test: SKIPPED: $*" >&2
  exit 0
}
fail() {
  echo "slurm-test: FAILED: $*" >&2
  for log in "${work:-/nonexistent}"/*.log; do
    [[ -f $log ]] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}

[[ -x $plexa ]] || fail "$plexa is missing: build it first (scripts/build.sh)"

as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null && sudo -n true 2>/dev/null ||
    skip "not root and no sudo without a password: the Slurm daemons cannot be installed or started"
  as_root=(sudo -n)
fi

missing=()
for package in slurm-wlm munge; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  echo "slurm-test: installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get update -qq || skip "apt-get update failed: no package source"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null ||
    skip "apt-get could not install ${missing[*]}"
fi

work=$(mktemp -d /tmp/plexa-slurm-test.XXXXXX)
chmod 755 "$work"
daemon_pids=()
cleanup() {
  for pid in "${daemon_pids[@]}"; do "${as_root[@]}" kill "$pid" 2>/dev/null || true; done
  for pid in "${daemon_pids[@]}"; do
    for _ in $(seq 50); do "${as_root[@]}" kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
  "${as_root[@]}" rm -rf "$work"
}
trap cleanup EXIT
# A time limit from outside (timeout) stops the daemons too.
trap 'exit 1' TERM INT HUP

host=$(hostname -s)
user=$(id -un)
cpus=$(nproc)
# Ports of their own, so that a Slurm already on the machine is left alone.
port=$((20000 + RANDOM % 20000))
mkdir -p "$work/state" "$work/spool" "$work/out"

# munged refuses a key that others can read, and runs as the owner of it.
"${as_root[@]}" dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
"${as_root[@]}" chmod 400 "$work/munge.key"
"${as_root[@]}" munged --foreground --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
  --pid-file="$work/munged.pid" --log-file="$work/munged.log" --seed-file="$work/munge.seed" \
  >>"$work/munged.log" 2>&1 &
daemon_pids+=($!)
for _ in $(seq 50); do [[ -S $work/munge.socket ]] && break; sleep 0.1; done
[[ -S $work/munge.socket ]] || skip "munged did not start ($(tail -n 1 "$work/munged.log" 2>/dev/null))"
"${as_root[@]}" chmod 777 "$work/munge.socket"

cat >"$work/slurm.conf" <<CONF
ClusterName=plexatest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$work/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
JobAcctGatherType=jobacct_gather/none
MpiDefault=none
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf

"${as_root[@]}" slurmctld -D -i -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
daemon_pids+=($!)
"${as_root[@]}" slurmd -D -f "$SLURM_CONF" >>"$work/slurmd.log" 2>&1 &
daemon_pids+=($!)
ready=0
for _ in $(seq 100); do
  if sinfo -h -o '%T' 2>/dev/null | grep -qE '^(idle|mixed|allocated)'; then
    ready=1
    break
  fi
  sleep 0.2
done
((ready)) || skip "slurmctld and slurmd did not come up on this machine ($(tail -n 1 "$work/slurmd.log" 2>/dev/null))"

# The ensemble of the README's cluster example, small: 8 seeds in 4 shards.
ensemble=("$plexa" ensemble "$root/examples/glycolysis.zym" --seeds 1..8 --grid 8x8 --mobile Glc
  --scatter 'HK(k)=uniform:40' --end 10 --points 5 --threads 1)
printf -v ensemble_line '%q ' "${ensemble[@]}"
cat >"$work/shard.sh" <<JOB
#!/usr/bin/env bash
set -euo pipefail
$ensemble_line --shard "\$SLURM_ARRAY_TASK_ID/4" --out "$work/out/shard-\$SLURM_ARRAY_TASK_ID.tsv"
JOB
chmod 755 "$work/shard.sh"

array=$(sbatch --parsable --array=0-3 --output="$work/out/job-%A_%a.log" "$work/shard.sh") ||
  fail "sbatch of the array was refused"
merge=$(sbatch --parsable --dependency="afterok:$array" --output="$work/out/merge.log" \
  --wrap="$(printf '%q ' "$plexa" merge "$work"/out/shard-{0,1,2,3}.tsv --out "$work/out/merged.tsv" \
    --summary-out "$work/out/merged-summary.tsv")") || fail "sbatch of the merge was refused"
echo "slurm-test: array job $array, merge job $merge" >&2

"${ensemble[@]}" --out "$work/single.tsv" --summary-out "$work/single-summary.tsv" ||
  fail "the single run failed"

deadline=$((SECONDS + wait_limit))
while squeue -h -j "$array,$merge" 2>/dev/null | grep -q .; do
  ((SECONDS < deadline)) || fail "the jobs did not end within $wait_limit s"
  sleep 1
done
[[ -f $work/out/merged.tsv ]] || fail "the merge job wrote nothing ($(cat "$work"/out/*.log 2>/dev/null | tail -n 5))"
cmp "$work/single.tsv" "$work/out/merged.tsv" || fail "the merged shards differ from the single run"
cmp "$work/single-summary.tsv" "$work/out/merged-summary.tsv" ||
  fail "the merged statistics over the realisations differ from the single run's"
echo "slurm-test: the 4 shards of the job array merge into the single run, byte for byte" >&2
