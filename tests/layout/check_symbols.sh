#!/usr/bin/env bash
# No symbol is defined in two libraries: every external function and object
# that the given static libraries define (nm: T, D, B, R) is defined in one of
# them only, so that a binary linking them all links.
# usage: check_symbols.sh LIBRARY...; prints each symbol defined twice.
set -euo pipefail
command -v nm >/dev/null || { echo "nm is not installed"; exit 77; }
twice=$(for lib in "$@"; do
    nm -g --defined-only "$lib" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u | sed "s|\$| $(basename "$lib")|"
done | awk '{n[$1]++; libs[$1] = libs[$1] " " $2} END {for (s in n) if (n[s] > 1) print s ":" libs[s]}')
[ -z "$twice" ] || { echo "$twice" | c++filt; exit 1; }
