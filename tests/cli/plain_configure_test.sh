#!/bin/sh
# A plain configure on a machine without GoogleTest (hidden from CMake here) succeeds with the
# tests off, and the message says how to have them or to ask for none.
# Usage: plain_configure_test.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
generator=
command -v make >/dev/null || generator="-G Ninja"
# shellcheck disable=SC2086
if ! cmake -S "$source_dir" -B "$work/build" $generator -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  >"$work/log" 2>&1; then
  cat "$work/log" >&2
  echo "plain_configure_test: the configure failed" >&2
  exit 1
fi
for expected in "GoogleTest not found, so the tests are off" "-DVORLUNE_BUILD_TESTS=OFF"; do
  grep -q -- "$expected" "$work/log" || {
    cat "$work/log" >&2
    echo "plain_configure_test: no \"$expected\" in the configure's output" >&2
    exit 1
  }
done
[ ! -e "$work/build/tests" ] || {
  echo "plain_configure_test: the tests were configured" >&2
  exit 1
}
