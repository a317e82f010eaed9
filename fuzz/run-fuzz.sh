#!/usr/bin/env bash
# Runs a libFuzzer target for a bounded time: run-fuzz.sh TARGET SEEDS WORK SECONDS.
# New inputs go to WORK/corpus (the committed seeds are only read). A crash, a hang (one input taking more
# than 10 s) or running out of memory fails the run; the input is kept in WORK/artifacts/.
set -uo pipefail
target=$1
seeds=$2
work=$3
seconds=${4:-60}
mkdir -p "$work/corpus" "$work/artifacts"
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$seeds"
status=$?
if [ $status -ne 0 ]; then
    echo "fuzzing failed (exit $status); the input is kept in $work/artifacts/:" >&2
    ls -l "$work/artifacts/" >&2
fi
exit $status
