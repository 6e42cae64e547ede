#!/usr/bin/env bash
# Runs a Windows program of the build under wine in the tests' prefix
# (made by wineprefix.sh), from its working folder on drive q:.
#   winerun.sh <dir> <program> [args...]
set -euo pipefail
dir=$1
shift
. "$(dirname "$0")/wineenv.sh" "$dir"
cd "$dir/work"
exec wine "$@"
