#!/usr/bin/env bash
# Installs the build into a fresh prefix and builds the find-package consumers again, this time
# with nothing but what pkg-config says: a C++ program on the C++ API (vorlune.pc, static
# archives, so --static) and a C program on the component (vorlune-platform.pc).
# Usage: pkg_config_test.sh BUILD_DIR WORK_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
build=$1 work=$2 cc=$3 cxx=$4
consumers=$(cd "$(dirname "$0")/../find-package" && pwd)
rm -rf "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$prefix" -name vorlune.pc)")
libdir=$(pkg-config --variable=libdir vorlune)

# shellcheck disable=SC2046
"$cxx" -o "$work/consumer_cpp" "$consumers/consumer.cpp" $(pkg-config --cflags --libs --static vorlune)
output=$("$work/consumer_cpp")
expected=$'One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents\n Twelve Dollars and Fifty Cents only.'
[[ $output == "$expected" ]] || { echo "consumer_cpp printed: $output" >&2; exit 1; }

server=$(pkg-config --variable=server_v2 vorlune-platform)
# shellcheck disable=SC2046
"$cc" -o "$work/consumer_c" -DVORLUNE_SERVER_V2="\"$server\"" "$consumers/consumer.c" \
  $(pkg-config --cflags --libs vorlune-platform)
output=$(VORLUNE_REGISTRY="$work/registry" LD_LIBRARY_PATH="$libdir" "$work/consumer_c")
[[ $output == "One Thousand Two Hundred and Thirty Four and Five Tenths" ]] || {
  echo "consumer_c printed: $output" >&2
  exit 1
}
echo "pkg-config consumers built and ran against $prefix"
