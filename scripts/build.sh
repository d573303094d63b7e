#!/usr/bin/env bash
# Configures (once) and builds everything into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PHARVEL_BUILD_DIR:-$root/build}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Several checkouts share one cache; the default 5 GB evicts one build while another fills it.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
# Relative paths in the cache keys: a fresh clone in another folder reuses this build's objects.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# PHARVEL_JOBS caps parallel compiles where several builds share one machine.
cmake --build "$build" -j"${PHARVEL_JOBS:-$(nproc)}"
