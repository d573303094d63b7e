#!/usr/bin/env bash
# Installs what is missing, builds, and starts the back office (or `scripts/run.sh tillvel`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
program=${1:-pharvel}
exec "${PHARVEL_BUILD_DIR:-$root/build}/bin/$program" "${@:2}"
