#!/usr/bin/env bash
# Installs the build into a prefix that already holds folders of its own, then runs the
# uninstall target: what is left must be exactly what was there before, the folders the
# install created gone and the ones it found kept.
# Usage: uninstall_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
mkdir -p "$prefix/include" "$prefix/share/man/man1" "$prefix/bin"
echo keep >"$prefix/bin/other-tool"
(cd "$work" && find prefix | sort) >"$work/before"
cmake --install "$build" --prefix "$prefix" >/dev/null
installed=$(find "$prefix" -type f | wc -l)
cmake --build "$build" --target uninstall >/dev/null
(cd "$work" && find prefix | sort) >"$work/after"
if ! diff -u "$work/before" "$work/after"; then
  echo "FAIL: uninstall left the prefix changed (above)" >&2
  exit 1
fi
echo "uninstall removed the $installed files and the folders the install had created"
