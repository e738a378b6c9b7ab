#!/usr/bin/env bash
# Format and tidy checks of a change: the C++ files that the last commit changed, or
# those changed since the commit named in TELVORA_STYLE_BASE.  The last commit is
# compared with its parent; a merge (a branch that merged main before landing) with its
# second parent, the main it merged, so that what the landing brings is judged and not
# what others landed before.
#   - clang-format (.clang-format): the lines the change touched must be formatted;
#     a difference fails the run.  Untouched lines of a file are not judged.
#   - clang-tidy (.clang-tidy): its findings in those files are printed as warnings and
#     never fail the run (the code of others is not held to them).
# Needs a configured build directory with compile_commands.json (default "build").
# Without a base commit (a clone of depth 1) or without the tools it says so and passes.
set -euo pipefail
cd "$(dirname "$0")/.."
builddir=${1:-build}
if [ -n "${TELVORA_STYLE_BASE:-}" ]; then
  base=$TELVORA_STYLE_BASE
elif git rev-parse --verify --quiet 'HEAD^2' >/dev/null; then
  base='HEAD^2'
else
  base='HEAD^1'
fi

if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  echo "style: no base commit $base (shallow clone?): format and tidy checks SKIPPED"
  exit 0
fi
files=$(git diff --name-only --diff-filter=AM "$base" HEAD -- '*.cpp' '*.h' || true)
if [ -z "$files" ]; then
  echo "style: no C++ file changed since $base"
  exit 0
fi
echo "style: checking against $base:" $files

status=0
if command -v clang-format-diff >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  out=$(git diff -U0 --no-color "$base" HEAD -- $files | clang-format-diff -p1 || true)
  if [ -n "$out" ]; then
    echo "$out"
    echo "style: FAILED: lines of this change are not formatted as .clang-format says"
    echo "style: (git diff -U0 $base HEAD | clang-format-diff -p1 -i formats them)"
    status=1
  else
    echo "style: format of the changed lines: ok"
  fi
else
  echo "style: clang-format-diff not found: format check SKIPPED"
fi

if command -v clang-tidy >/dev/null 2>&1 && [ -f "$builddir/compile_commands.json" ]; then
  for f in $files; do
    case "$f" in tests/* | bench/* | fuzz/*) continue ;; *.cpp) ;; *) continue ;; esac
    grep -q "\"file\": \"[^\"]*/$f\"" "$builddir/compile_commands.json" || continue
    clang-tidy --quiet -p "$builddir" "$f" 2>/dev/null | sed 's/^/style: tidy: /' || true
  done
  echo "style: tidy findings above are warnings only"
else
  echo "style: clang-tidy or $builddir/compile_commands.json missing: tidy check SKIPPED"
fi
exit $status
