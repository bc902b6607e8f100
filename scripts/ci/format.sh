#!/usr/bin/env bash
# Stage "format": every C++ file of the project is as clang-format (.clang-format) writes it.
# Checks only; `clang-format -i FILE` applies the layout.
source "$(dirname "$0")/common.sh"
cd "$root"
# Tracked files plus new ones not yet committed (ignored ones, such as build folders, left out).
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.hpp' |
  while read -r f; do [[ -f $f ]] && echo "$f"; done)
[[ ${#files[@]} -gt 0 ]] || { note "no C++ files found"; exit 1; }
clang-format --dry-run -Werror "${files[@]}"
note "${#files[@]} files formatted as .clang-format says"
