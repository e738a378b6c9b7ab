#!/usr/bin/env bash
# The phases of whole analyses (bench/bench_whole.cpp) of two trees side by side: the
# benchmark is built against each tree's library and the two programs run alternately,
# model by model and round by round, on one core.
#   bench/whole.sh <tree A> <tree B> [rounds] [bench_whole arguments ...]
# Each tree needs its library built in <tree>/build (libtelvora_core.a).  Every round
# runs A and B once each as fresh processes (--reps=2 each, in the order A B, B A,
# A B, ... so that neither always comes first); the lines of every run are printed,
# then per model the best whole call of each tree over all rounds, A / B of those, the
# lowest and highest A / B of the single rounds, and whether u has the same bits.
# TELVORA_BENCH_CORE: the core (default 5); TELVORA_BENCH_PAUSE: seconds to wait before
# each run (default 0), so that the memory the previous run freed is no longer at hand.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
a="$(cd "$1" && pwd)"; b="$(cd "$2" && pwd)"; shift 2
rounds="${1:-5}"; [ $# -gt 0 ] && shift
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for t in a b; do
  tree="${!t}"
  # A driver that takes the arrays one by one (the trees before the model view).
  form=""
  grep -q "struct ModelView" "$tree/analysis/analysis.h" || form="-DTELVORA_SOLVEMOD_ARRAYS"
  # The conditions step by step (the trees before conditions_p).
  grep -q "conditions_p" "$tree/analysis/analysis.h" || form="$form -DTELVORA_CONDITIONS_STEPS"
  g++ -O3 -std=c++17 -ffp-contract=off $form -I"$tree" "$here/bench_whole.cpp" \
      "$tree/build/libtelvora_core.a" -o "$out/bench_$t"
done
models=("$@")
if [ ${#models[@]} -eq 0 ]; then
  models=(quad-strip-4 quad-strip-10 quad-strip-30 quad-strip-72 quad-10to1
          frame-strip-4 frame-strip-10 frame-strip-20 frame-strip-48)
fi
core="${TELVORA_BENCH_CORE:-5}"
pause="${TELVORA_BENCH_PAUSE:-0}"
echo "# A: $a"
echo "# B: $b"
echo "# $(date -u '+%Y-%m-%d %H:%M UTC'); core $core; $rounds rounds; pause $pause s"
first=1
for m in "${models[@]}"; do
  for r in $(seq "$rounds"); do
    order="a b"; [ $((r % 2)) -eq 0 ] && order="b a"
    for t in $order; do
      sleep "$pause"
      lines="$(taskset -c "$core" "$out/bench_$t" --reps=2 "$m" | grep '^[|#]')"
      if [ $first -eq 1 ]; then
        echo "$lines" | head -3 | sed 's/^| model/| tree | round | model/; s/^|---|/|---|---:|---|/'
        first=0
      fi
      echo "$lines" | tail -1 | sed "s/^|/| ${t^^} | $r |/" | tee -a "$out/runs"
    done
  done
done
# The whole call is field 15 of a run line split at "|"
# (| tree | round | model | n | hbw | 7 phases | sum | whole | ...).
echo
echo "| model | A best whole s | B best whole s | A / B | A / B per round, lowest - highest | same bits of u |"
echo "|---|---:|---:|---:|---:|---|"
awk -F'|' '
  { t = $2; gsub(/ /, "", t); r = $3 + 0; m = $4; gsub(/ /, "", m); w = $15 + 0
    if (!(m in seen)) { seen[m] = 1; order[++nm] = m }
    key = m SUBSEP t
    if (!(key in best) || w < best[key]) best[key] = w
    h = $(NF - 1); gsub(/ /, "", h)
    if (!(key in hash)) hash[key] = h; else if (hash[key] != h) hash[key] = "varies"
    run[m, r, t] = w; rounds[m] = r > rounds[m] ? r : rounds[m] }
  END {
    for (i = 1; i <= nm; ++i) {
      m = order[i]; lo = 1e30; hi = 0
      for (r = 1; r <= rounds[m]; ++r)
        if (((m, r, "A") in run) && ((m, r, "B") in run) && run[m, r, "B"] > 0) {
          q = run[m, r, "A"] / run[m, r, "B"]; if (q < lo) lo = q; if (q > hi) hi = q }
      same = hash[m, "A"] == hash[m, "B"] && hash[m, "A"] != "varies" ? "yes" : "NO"
      printf "| %s | %.3f | %.3f | %.2f | %.2f - %.2f | %s |\n", m, best[m, "A"], best[m, "B"],
             best[m, "A"] / best[m, "B"], lo, hi, same
    }
  }' "$out/runs"
