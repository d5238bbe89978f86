#!/usr/bin/env bash
# Fails on the first tracked C++ file that differs from the tree's .clang-format, and names it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
format=${CLANG_FORMAT:-clang-format}
while IFS= read -r -d '' f; do
  if ! "$format" --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "Not in the tree's format: $f (fix with: $format -i $f)" >&2
    exit 1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
