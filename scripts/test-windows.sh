#!/usr/bin/env bash
# Cross builds the library, the C++ tests and the module for 32- and 64-bit Windows with
# mingw-w64 (build-win32, build-win64) and runs their tests under Wine.  A target whose
# cross compiler or Wine is missing is skipped with a notice; that is no failure.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# target name, compiler triple, the Wine loader that runs its programs (Debian's paths)
targets=(
  "win32 i686-w64-mingw32 /usr/lib/wine/wine"
  "win64 x86_64-w64-mingw32 /usr/lib/wine/wine64"
)

for target in "${targets[@]}"; do
  read -r name triple loader <<<"$target"
  missing=()
  for tool in "$triple-gcc-posix" "$triple-g++-posix" "$triple-dlltool" wine wineboot wineserver \
              flock; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  [ -x "$loader" ] || missing+=("$loader")
  [ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing+=("/usr/src/googletest")
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "test-windows: SKIPPING the $name build and its tests, missing: ${missing[*]}"
    echo "test-windows: (scripts/setup.sh installs the mingw-w64 and Wine packages)"
    continue
  fi
  echo "test-windows: $name"
  cmake -S . -B "build-$name" -DCMAKE_TOOLCHAIN_FILE="cmake/toolchains/$triple.cmake" \
        -DCMAKE_BUILD_TYPE=Release
  cmake --build "build-$name" -j "$jobs"
  ctest --test-dir "build-$name" --output-on-failure -j "$jobs"
done
