#!/usr/bin/env bash
# Writes the linker options that bind each weak definition without a strong
# one to its weak body.  The mingw linker leaves such a symbol undefined
# (PE weak externals name their body by an alias, ".weak.<name>.<any>",
# and the linker does not follow it), so the stand-ins would not link.
#   weakdefs.sh <nm> <out.rsp> <archive>...
set -euo pipefail
nm=$1 out=$2
shift 2
"$nm" --defined-only "$@" 2>/dev/null | awk '
  $2 ~ /^[TDBR]$/ && index($3, ".weak.") == 1 {
    rest = substr($3, 7); name = substr(rest, 1, index(rest, ".") - 1)
    if (!(name in alias)) alias[name] = $3
    next
  }
  $2 ~ /^[TDBR]$/ { strong[$3] = 1 }
  END { for (n in alias) if (!(n in strong)) printf "-Wl,--defsym=%s=%s\n", n, alias[n] }
' | sort > "$out.new"
mv "$out.new" "$out"
