#!/usr/bin/env bash
# Installs the build into a fresh prefix and compiles every installed header on its own, as the
# first and only include of a file: as C++20, and as C11 too unless it is a C++ header (one
# that opens namespace vorlune).
# Usage: headers_alone_test.sh BUILD_DIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
build=$1 work=$2 cc=$3 cxx=$4
rm -rf "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
failures=0 count=0
for header in "$prefix"/include/vorlune/*.h; do
  name=vorlune/$(basename "$header")
  count=$((count + 1))
  printf '#include <%s>\n' "$name" >"$work/alone.cpp"
  "$cxx" -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" "$work/alone.cpp" ||
    { echo "FAIL: $name does not compile alone as C++20" >&2; failures=$((failures + 1)); }
  grep -q 'namespace vorlune' "$header" && continue
  cp "$work/alone.cpp" "$work/alone.c"
  "$cc" -std=c11 -Wall -Wextra -Werror -fsyntax-only -I"$prefix/include" "$work/alone.c" ||
    { echo "FAIL: $name does not compile alone as C11" >&2; failures=$((failures + 1)); }
done
((failures == 0)) || exit 1
echo "each of the $count installed headers compiles alone"
