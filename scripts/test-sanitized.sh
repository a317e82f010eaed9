#!/usr/bin/env bash
# Builds what the unit tests and the fuzz targets need with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitized/ (or $QUORVEX_SANITIZED_BUILD_DIR), then runs the unit
# tests there and each fuzz target for QUORVEX_FUZZ_SECONDS (default 30). Any sanitizer report fails.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUORVEX_SANITIZED_BUILD_DIR:-$here/build-sanitized}"
jobs="${QUORVEX_JOBS:-$(nproc)}"
# Unoptimized with line tables only: this build is compiled in full from a fresh clone and its tests are
# short, so compile time counts more than run time (the fuzz target is optimized on its own).
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -gline-tables-only" \
    -DCMAKE_CXX_COMPILER=clang++-14 -DQUORVEX_SANITIZE=ON -DQUORVEX_FUZZ=ON -DQUORVEX_WERROR=OFF \
    -DQUORVEX_FUZZ_SECONDS="${QUORVEX_FUZZ_SECONDS:-30}" >/dev/null
cd "$build"
# Only the executables of the unit and fuzz tests (each test is named after its executable).
mapfile -t tests < <(ctest -N -L '^(unit|fuzz)$' | sed -n 's/^ *Test *#[0-9]*: *//p')
declare -A isTarget=()
while read -r target; do
    isTarget[$target]=1
done < <(ninja -t targets all | sed -n 's/^\([A-Za-z0-9_]*\): phony$/\1/p')
wanted=()
for t in "${tests[@]}"; do
    if [ -n "${isTarget[$t]:-}" ]; then
        wanted+=("$t")
    fi
done
cmake --build . -j "$jobs" --target "${wanted[@]}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1}"
export QTEST_FUNCTION_TIMEOUT="${QTEST_FUNCTION_TIMEOUT:-1200000}"
# Debian installs the symbolizer under a versioned name only; without it reports have no source lines.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/bin/llvm-symbolizer-14 ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
fi
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/scripts/sanitizer-leaks.supp:print_suppressions=0}"
ctest --output-on-failure -j "$jobs" -L '^(unit|fuzz)$' -E '^check_format$'
