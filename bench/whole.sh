#!/usr/bin/env bash
# The phases of whole analyses (bench/bench_whole.cpp) of two trees side by side: the
# benchmark is built against each tree's library and the two programs run alternately,
# model by model, on one core.
#   bench/whole.sh <tree A> <tree B> [rounds] [bench_whole arguments ...]
# Each tree needs its library built in <tree>/build (libtelvora_core.a).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
a="$(cd "$1" && pwd)"; b="$(cd "$2" && pwd)"; shift 2
rounds="${1:-2}"; [ $# -gt 0 ] && shift
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for t in a b; do
  tree="${!t}"
  # A driver that takes the arrays one by one (the trees before the model view).
  form=""
  grep -q "struct ModelView" "$tree/analysis/analysis.h" || form="-DTELVORA_SOLVEMOD_ARRAYS"
  g++ -O3 -std=c++17 -ffp-contract=off $form -I"$tree" "$here/bench_whole.cpp" \
      "$tree/build/libtelvora_core.a" -o "$out/bench_$t"
done
models=("$@")
if [ ${#models[@]} -eq 0 ]; then
  models=(quad-strip-4 quad-strip-10 quad-strip-30 quad-strip-72 quad-10to1
          frame-strip-4 frame-strip-10 frame-strip-20 frame-strip-48)
fi
core="${TELVORA_BENCH_CORE:-5}"
echo "# A: $a"
echo "# B: $b"
first=1
for m in "${models[@]}"; do
  for r in $(seq "$rounds"); do
    for t in a b; do
      lines="$(taskset -c "$core" "$out/bench_$t" --reps=2 "$m" | grep '^[|#]')"
      if [ $first -eq 1 ]; then echo "$lines" | head -2 | sed 's/^| model/| tree | model/'; first=0; fi
      echo "$lines" | tail -1 | sed "s/^|/| ${t^^} |/"
    done
  done
done
