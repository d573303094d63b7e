#!/usr/bin/env bash
# Runs COUNT drawn clerk sequences split over PROCESSES processes by seed range, on the engine
# PHARVEL_DB names (SQLite without it), and sums what they report:
#   scripts/laws.sh [COUNT] [PROCESSES] [FIRST_SEED]
# Each process keeps its log in the folder printed; a failure shows its shrunk steps and seed there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PHARVEL_BUILD_DIR:-$root/build}
count=${1:-10000}
procs=${2:-$(nproc)}
first=${3:-1000000}
logs=$(mktemp -d /tmp/laws.XXXXXX)
per=$(( (count + procs - 1) / procs ))
started=$(date +%s)
for ((i = 0; i < procs; i++)); do
  start=$(( first + i * per ))
  n=$(( count - i * per < per ? count - i * per : per ))
  [ "$n" -gt 0 ] || break
  PHARVEL_LAW_SEED=$start PHARVEL_LAW_SEQUENCES=$n QT_QPA_PLATFORM=offscreen \
    "$build/bin/test_laws" --gtest_filter='Laws*' >"$logs/$i.log" 2>&1 &
done
wait || true
echo "logs: $logs"
grep -h '^\[laws\] .* failing' "$logs"/*.log | awk -v s="$(( $(date +%s) - started ))" \
  '{ seq += $2; steps += $4; fail += $6 } END { printf "%d sequences, %d steps, %d failing, %d s\n", seq, steps, fail, s }'
grep -h 'replay:' "$logs"/*.log || true
