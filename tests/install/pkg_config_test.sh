#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds the find-package consumers again, this time
# with nothing but what pkg-config says, typed as a user types it: a C++ program on the C++ API
# (vorlune.pc), a C program on the component (vorlune-platform.pc) and one on the C API
# (vorlune-c.pc). The files name their prefix one way, set no language standard, and a C++
# program below C++20 stops at the headers' own message.
# Usage: pkg_config_test.sh BUILD_DIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
build=$1 work=$2 cc=$3 cxx=$4
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
consumers=$source_dir/tests/find-package
rm -rf "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name vorlune.pc)")
libdir=$(pkg-config --variable=libdir vorlune)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for pc in "$PKG_CONFIG_PATH"/*.pc; do
  [[ $(sed -n 's/^prefix=//p' "$pc") == "$prefix" ]] || fail "$(basename "$pc") does not name $prefix as its prefix"
  grep -q -- '-std=' "$pc" && fail "$(basename "$pc") sets a language standard"
done

# shellcheck disable=SC2046
"$cxx" -std=c++20 -o "$work/consumer_cpp" "$consumers/consumer.cpp" $(pkg-config --cflags --libs vorlune)
output=$("$work/consumer_cpp")
expected=$'One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents\n Twelve Dollars and Fifty Cents only.'
[[ $output == "$expected" ]] || fail "consumer_cpp printed: $output"
# shellcheck disable=SC2046
if errors=$("$cxx" -std=c++17 -fsyntax-only "$consumers/consumer.cpp" $(pkg-config --cflags vorlune) 2>&1); then
  fail "the C++ API compiled as C++17"
elif [[ $errors != *"needs C++20 or later"* ]]; then
  fail "C++17 did not stop at the headers' message: $errors"
fi

server=$(pkg-config --variable=server_v2 vorlune-platform)
# shellcheck disable=SC2046
"$cc" -o "$work/consumer_c" -DVORLUNE_SERVER_V2="\"$server\"" "$consumers/consumer.c" \
  $(pkg-config --cflags --libs vorlune-platform)
output=$(VORLUNE_REGISTRY="$work/registry" LD_LIBRARY_PATH="$libdir" "$work/consumer_c")
[[ $output == "One Thousand Two Hundred and Thirty Four and Five Tenths" ]] ||
  fail "consumer_c printed: $output"

# shellcheck disable=SC2046
"$cc" -o "$work/consumer_c_api" "$source_dir/bindings/tests/c_consumer.c" \
  $(pkg-config --cflags --libs vorlune-c)
output=$(LD_LIBRARY_PATH="$libdir" "$work/consumer_c_api")
[[ $output == "[One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents]" ]] ||
  fail "consumer_c_api printed: $output"

((failures == 0)) || exit 1
echo "pkg-config consumers built and ran against $prefix"
