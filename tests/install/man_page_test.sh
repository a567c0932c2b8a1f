#!/usr/bin/env bash
# Renders each manual page with groff's warnings on and fails on any warning or error.
# Usage: man_page_test.sh PAGE...
set -uo pipefail
status=0
for page in "$@"; do
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [[ $? -ne 0 || -n $warnings ]]; then
    echo "FAIL: $page" >&2
    printf '%s\n' "$warnings" >&2
    status=1
  fi
done
((status == 0)) && echo "manual pages render without warnings: $*"
exit $status
