#!/usr/bin/env bash
# Measures the drawn clerk sequences by the faults they catch. Each patch of tests/laws/mutants/
# (one plausible fault, named by the rule it breaks) is put, one at a time, into a scratch copy of
# this tree, test_laws is rebuilt there, and both the test pass's run (test_laws as CI runs it) and
# COUNT drawn sequences are asked whether a law breaks:
#   scripts/mutants.sh [COUNT] [PATCH...]
# COUNT defaults to 2000; PATCH names files of tests/laws/mutants (all of them by default).
# PHARVEL_DB picks the engine as for every test; PHARVEL_MUTANTS_DIR the scratch copy (kept between
# runs, so a second run rebuilds only what the patches touch); PHARVEL_MUTANTS_SEED the first seed
# of the drawn sequences (1); PHARVEL_MUTANTS_PROCS their processes (2); PHARVEL_JOBS the compiles.
# A fault is caught where a run fails; a patch that no longer applies or no longer builds is
# reported as such and counted in neither total.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-2000}
shift || true
seed=${PHARVEL_MUTANTS_SEED:-1}
procs=${PHARVEL_MUTANTS_PROCS:-2}
jobs=${PHARVEL_JOBS:-4}
scratch=${PHARVEL_MUTANTS_DIR:-/tmp/pharvel-mutants-$(echo "$root" | sha1sum | cut -c1-10)}
patches=("$@")
if [ ${#patches[@]} -eq 0 ]; then
  mapfile -t patches < <(ls "$root"/tests/laws/mutants/*.patch | sort)
fi
mkdir -p "$scratch/tree"
tree=$scratch/tree
build=$tree/build
logs=$(mktemp -d /tmp/mutants.XXXXXX)

export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
export CCACHE_BASEDIR="$tree"
export CCACHE_NOHASHDIR=1
export QT_QPA_PLATFORM=offscreen

# The scratch tree takes every file of this one whose content differs, with a new time, so the
# build sees it; files left as they are keep their time and their objects.
sync_tree() {
  (cd "$root" && git ls-files -co --exclude-standard) | while IFS= read -r f; do
    [ -f "$root/$f" ] || continue
    if ! cmp -s "$root/$f" "$tree/$f"; then
      mkdir -p "$(dirname "$tree/$f")"
      cp "$root/$f" "$tree/$f"
    fi
  done
}

# The files a patch names, as they lie in the tree.
patched_files() { grep -E '^\+\+\+ ' "$1" | sed -E 's#^\+\+\+ (b/)?##; s#\t.*##'; }

build_laws() { cmake --build "$build" -j"$jobs" --target test_laws >"$1" 2>&1; }

# The test pass's run: every test of test_laws as ctest runs them, seeds as the day gives them;
# caught or not is all it asks, so a failing sequence is neither shrunk nor followed by the rest.
ci_pass() {
  PHARVEL_LAW_SHRINK=0 PHARVEL_LAW_STOP=1 timeout --foreground 900 "$build/bin/test_laws" >"$1" 2>&1
}

# COUNT sequences over the processes, each stopping at its first failure, unshrunk.
drawn() {
  local out=$1 per=$(( (count + procs - 1) / procs )) i
  # None asked (the test pass alone): an empty log, so the readers below find nothing to count.
  [ "$count" -gt 0 ] || { : >"$out.0"; return; }
  for ((i = 0; i < procs; i++)); do
    local start=$(( seed + i * per )) n=$(( count - i * per < per ? count - i * per : per ))
    [ "$n" -gt 0 ] || break
    PHARVEL_LAW_SEED=$start PHARVEL_LAW_SEQUENCES=$n PHARVEL_LAW_STOP=1 PHARVEL_LAW_SHRINK=0 \
      timeout --foreground 1800 "$build/bin/test_laws" --gtest_filter='Laws*' >"$out.$i" 2>&1 &
  done
  wait
}

# The law a failing log names first: a drawn sequence's "broke", else a shrunk row's or a test's failure.
law_of() {
  local law
  law=$(grep -h -m1 '^\[laws\] seed .* broke ' "$@" 2>/dev/null | head -n1 | sed -E 's/^\[laws\] seed [0-9]+ (first )?broke //; s/:.*//')
  [ -n "$law" ] || law=$(grep -h -A1 -m1 ': Failure$' "$@" 2>/dev/null | sed -n 2p | cut -c1-60)
  [ -n "$law" ] || law=$(grep -h -m1 -E '^\[  FAILED  \]' "$@" 2>/dev/null | sed -E 's/^\[  FAILED  \] //; s/ \(.*//')
  echo "${law:-failed}"
}
# Where a law broke in a shrunk row of the test pass, that law.
ci_law() {
  local law
  law=$(grep -h -m1 '^\[laws\] seed .* broke ' "$1" | sed -E 's/^\[laws\] seed [0-9]+ (first )?broke //; s/:.*//')
  [ -n "$law" ] || law=$(grep -h -m1 -oE '^(cashJournal|partnerBalances|stockFollowsGoods|return[A-Za-z]+|allBackGivesWhatItTook|loweringStaysTakenOff|nothingForNothing|memberCard|statisticsNet|noDeadEnd|approvalPaysWhatTheClerkSet|dialogShowsWhatWasPaid|lineDeletionRemovesThatLine|drawerHoldsItsEntries|reversalRestores|[a-z][A-Za-z]+):' "$1" | head -n1 | tr -d :)
  [ -n "$law" ] || law=$(law_of "$1")
  echo "$law"
}
# After how many sequences the first failure came: the lowest failing seed's place in the run.
first_failure() {
  local f s best=""
  for f in "$@"; do
    s=$(grep -h -m1 '^\[laws\] seed .* broke ' "$f" | sed -E 's/^\[laws\] seed ([0-9]+) (first )?broke .*/\1/')
    [ -n "$s" ] || continue
    if [ -z "$best" ] || [ "$s" -lt "$best" ]; then best=$s; fi
  done
  [ -n "$best" ] && echo $(( best - seed + 1 ))
}
ran() { grep -h '^\[laws\] .* failing' "$@" | awk '{ n += $2 } END { print n + 0 }'; }

echo "scratch tree: $tree   logs: $logs   engine: ${PHARVEL_DB:-SQLite}"
started=$(date +%s)
sync_tree
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || { echo "configure failed"; exit 1; }
fi
if ! build_laws "$logs/base.build"; then
  echo "the unchanged tree does not build: $logs/base.build"
  exit 1
fi
t0=$(date +%s)
ci_pass "$logs/base.ci"; base_ci=$?
t1=$(date +%s)
drawn "$logs/base.drawn"
t2=$(date +%s)
base_fail=$(grep -h '^\[laws\] .* failing' "$logs"/base.drawn.* | awk '{ f += $6 } END { print f + 0 }')
echo "unchanged: test pass $([ $base_ci -eq 0 ] && echo passes || echo FAILS) in $((t1 - t0)) s; $(ran "$logs"/base.drawn.*) drawn sequences, $base_fail failing, in $((t2 - t1)) s"
if [ $base_ci -ne 0 ] || [ "$base_fail" -ne 0 ]; then
  echo "the unchanged tree breaks a law already: the faults cannot be told apart ($logs/base.*)"
  exit 1
fi

printf '\n%-52s %-36s %s\n' "fault" "test pass" "$count drawn sequences"
total=0 ci_caught=0 n_caught=0 broken=0
for p in "${patches[@]}"; do
  [ -f "$p" ] || p=$root/tests/laws/mutants/$p
  name=$(basename "$p" .patch)
  log=$logs/$name
  if ! patch -p1 -d "$tree" --dry-run -s -f <"$p" >"$log.apply" 2>&1; then
    printf '%-52s %s\n' "$name" "does not apply (the code it changes moved): not counted"
    broken=$((broken + 1))
    continue
  fi
  # The files as the scratch tree has them, to put back after: the tree itself may change while a
  # measure runs, and its newer files would not build beside the older ones.
  for f in $(patched_files "$p"); do
    [ -f "$tree/$f" ] && cp -p "$tree/$f" "$log.orig.$(echo "$f" | tr / _)"
  done
  patch -p1 -d "$tree" -s -f --no-backup-if-mismatch <"$p" >>"$log.apply" 2>&1
  if ! build_laws "$log.build"; then
    printf '%-52s %s\n' "$name" "does not build ($log.build): not counted"
    broken=$((broken + 1))
  else
    total=$((total + 1))
    if ci_pass "$log.ci"; then
      ci="missed"
    else
      ci="caught ($(ci_law "$log.ci"))"
      ci_caught=$((ci_caught + 1))
    fi
    drawn "$log.drawn"
    after=$(first_failure "$log".drawn.*)
    if [ -n "$after" ]; then
      nd="caught after $after ($(law_of "$log".drawn.*))"
      n_caught=$((n_caught + 1))
    elif grep -q -h '^\[  FAILED  \]' "$log".drawn.*; then
      nd="caught ($(law_of "$log".drawn.*))"
      n_caught=$((n_caught + 1))
    else
      nd="missed in $(ran "$log".drawn.*)"
    fi
    printf '%-52s %-36s %s\n' "$name" "$ci" "$nd"
  fi
  # Back as the scratch tree had it, with a new time so the next build compiles it again (from the cache).
  for f in $(patched_files "$p"); do
    orig="$log.orig.$(echo "$f" | tr / _)"
    if [ -f "$orig" ]; then cp "$orig" "$tree/$f" && touch "$tree/$f"; else rm -f "$tree/$f"; fi
  done
done
pct() { [ "$2" -gt 0 ] && awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f %%", 100 * a / b }' || echo "-"; }
echo
echo "faults: $total measured, $broken not applying or not building"
echo "caught by the test pass: $ci_caught of $total ($(pct $ci_caught $total))"
echo "caught by $count drawn sequences: $n_caught of $total ($(pct $n_caught $total))"
echo "time: $(( $(date +%s) - started )) s; logs in $logs"
