#!/usr/bin/env bash
# Every relative link of README.md and docs/*.md leads to a file of the repository. Pictures that
# scripts/example.sh makes (under out/) may be missing until it has run. Links in code (fenced
# blocks and `inline` spans) are not links. Usage: check_doc_links.sh [REPOSITORY]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
root=$PWD
status=0
for doc in README.md docs/*.md; do
  [ -e "$doc" ] || continue
  dir=$(dirname "$doc")
  while IFS= read -r target; do
    target=${target%%#*}
    case "$target" in "" | http://* | https://* | mailto:*) continue ;; esac
    path=$(realpath -m "$dir/$target")
    case "$path" in "$root"/out/*) continue ;; esac
    if [ ! -e "$path" ]; then
      echo "$doc: the link to '$target' leads to no file"
      status=1
    fi
  done < <(awk '/^```/ { code = !code; next } !code' "$doc" | sed 's/`[^`]*`//g' | grep -o '](<\?[^)> ]*' | sed 's/^](<\?//' || true)
done
[ "$status" -eq 0 ] && echo "every relative link of README.md and docs/*.md leads to a file"
exit "$status"
