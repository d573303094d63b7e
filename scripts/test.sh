#!/usr/bin/env bash
# Installs what is missing, builds, runs every test on SQLite, then again on a throwaway
# PostgreSQL server on 127.0.0.1 that is stopped and removed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PHARVEL_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh"

jobs=${PHARVEL_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
unset PHARVEL_DB

echo "== tests on SQLite"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$jobs"

echo "== tests on PostgreSQL"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgdir=$(mktemp -d)
chown postgres "$pgdir"
port=$(( 20000 + RANDOM % 20000 ))
stop_pg() {
  runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
runuser -u postgres -- "$pgbin/initdb" -D "$pgdir/data" -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w \
  -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$pgdir -c fsync=off -c max_connections=200" start >/dev/null
export PHARVEL_DB="postgresql://postgres@127.0.0.1:$port/postgres"
ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$jobs"
