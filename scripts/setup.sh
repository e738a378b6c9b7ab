#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the Octave module need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  octave liboctave-dev
  gnuplot-nox fonts-freefont-otf
  clang libclang-rt-14-dev llvm clang-format clang-tidy
  valgrind
)
# The Windows builds: their tests are skipped with a notice where these are missing.
windows=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools binutils-mingw-w64
  wine wine32:i386 wine64
)
# Benchmark-only dependency; the module never links it.
optional=(libopenblas-dev)

need_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  need_i386=1
fi

missing=()
for p in "${packages[@]}" "${windows[@]}" "${optional[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ] && [ "$need_i386" -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ "$need_i386" -eq 1 ]; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${packages[@]}"
$SUDO apt-get install -y -q --no-install-recommends "${windows[@]}" ||
  echo "setup: the Windows toolchain (${windows[*]}) could not be installed; its tests will be skipped"
$SUDO apt-get install -y -q --no-install-recommends "${optional[@]}" ||
  echo "setup: optional ${optional[*]} not installed"
echo "setup: done"
