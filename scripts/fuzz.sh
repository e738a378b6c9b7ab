#!/usr/bin/env bash
# A longer fuzz campaign than the one-minute run of the tests (not run by CI).
#
#   scripts/fuzz.sh [SECONDS [JOBS]]     default: 3600 seconds, 6 parallel jobs
#
# Builds the fuzzer with clang in build-fuzz, then runs JOBS fuzzing processes for
# SECONDS each on a working corpus in build-fuzz/fuzz-campaign (started from the seeds
# of fuzz/corpus and the inputs of fuzz/regressions, which are only read).  Findings
# are written to build-fuzz/fuzz-campaign/ as crash-*, leak-*, oom-* or timeout-*;
# keep each as a regression case in fuzz/regressions/ once it is understood.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
jobs=${2:-6}

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
      -DTELVORA_FUZZ=ON -DTELVORA_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target telvora_fuzz

work=build-fuzz/fuzz-campaign
mkdir -p "$work/corpus"
seeds=(fuzz/corpus)
[ -d fuzz/regressions ] && seeds+=(fuzz/regressions)

export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$work"
../telvora_fuzz -jobs="$jobs" -workers="$jobs" -max_total_time="$seconds" \
    -rss_limit_mb=2048 -malloc_limit_mb=1048576 -timeout=30 -print_final_stats=1 \
    corpus "${seeds[@]/#/../../}"
echo "corpus: $(ls corpus | wc -l) inputs; logs: $work/fuzz-*.log"
