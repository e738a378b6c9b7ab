#!/usr/bin/env bash
# Builds everything and runs every test: the release build (C++ and Octave tests), the
# format and tidy checks of the last commit (scripts/style.sh),
# the same C++ tests under AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzer's
# seeds and regression inputs with a one-minute fuzz run (clang), and the Windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The band solver's identity tests fail, rather than skip, when a kernel that this
# processor has and its system enables is not run (the flags of /proc/cpuinfo).
if [ -z "${TELVORA_REQUIRE_KERNELS+set}" ] && [ -r /proc/cpuinfo ]; then
  cpuflags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2) "
  kernels=""
  for pair in sse2:sse2 avx2:avx2 avx512:avx512f; do
    case "$cpuflags" in *" ${pair#*:} "*) kernels="$kernels${kernels:+,}${pair%%:*}" ;; esac
  done
  export TELVORA_REQUIRE_KERNELS="$kernels"
  echo "band solver kernels required by the tests: ${kernels:-none}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Format (fails on the changed lines of the last commit) and tidy (warnings only).
bash scripts/style.sh build

export ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTELVORA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Whole calls fuzzed with libFuzzer: the seeds, the kept findings and one bounded run.
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
      -DTELVORA_FUZZ=ON -DTELVORA_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target telvora_fuzz telvora_mkcorpus
ctest --test-dir build-fuzz --output-on-failure

# The same tests, the module DLL and its host in the 32- and 64-bit Windows builds under
# Wine; skipped with a notice where mingw-w64 or Wine is missing.
# (The Windows builds have the plain and SSE2 kernels only.)
unset ASAN_OPTIONS UBSAN_OPTIONS TELVORA_REQUIRE_KERNELS
bash scripts/test-windows.sh
