#!/usr/bin/env bash
# Installs the build with --strip into a staging directory (DESTDIR, so the configured prefix
# is kept) and checks the layout: every file a user or a package expects, run paths that are
# the absolute library directory (or none in a system directory) and never $ORIGIN, and no
# debugging symbols left in programs and shared libraries.
# Usage: install_layout_test.sh BUILD_DIR WORK_DIR PREFIX LIBDIR EXPECTED_RUNPATH
set -euo pipefail
build=$1 work=$2 prefix=$3 libdir=$4 expected_runpath=$5
rm -rf "$work"
DESTDIR="$work" cmake --install "$build" --strip >/dev/null
root="$work$prefix"
stage_libdir="$work$libdir"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for file in bin/vorlune bin/vorlune-host \
  share/man/man1/vorlune.1 share/man/man1/vorlune-host.1 \
  share/bash-completion/completions/vorlune share/bash-completion/completions/vorlune-host \
  share/doc/vorlune/LICENSE include/vorlune/version2.h include/vorlune/version.h; do
  [[ -f $root/$file ]] || fail "$file is not installed"
done
for file in libvorlune.so.1 libvorlune.so.2 libvorlune-platform.so pkgconfig/vorlune.pc \
  pkgconfig/vorlune-platform.pc cmake/Vorlune/VorluneConfig.cmake; do
  [[ -e $stage_libdir/$file ]] || fail "$libdir/$file is not installed"
done

for elf in "$root"/bin/vorlune "$root"/bin/vorlune-host "$stage_libdir"/libvorlune.so.[12] \
  "$stage_libdir"/libvorlune-platform.so.*.*; do
  name=${elf#"$work"}
  runpath=$(readelf -d "$elf" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  case $name in
    */bin/vorlune) want="" ;;  # links none of the project's shared libraries
    *libvorlune-platform.so* | *libvorlune.so.[12]) want="" ;;  # loaded by the host's process
    *) want=$expected_runpath ;;
  esac
  [[ $runpath == "$want" ]] || fail "$name has run path '$runpath', expected '$want'"
  [[ $runpath != *ORIGIN* ]] || fail "$name has a run path relative to \$ORIGIN"
  if readelf -S "$elf" | grep '\.debug_info' >/dev/null; then fail "$name is not stripped"; fi
done

((failures == 0)) || exit 1
echo "install layout as expected under $prefix (run path '${expected_runpath}')"
