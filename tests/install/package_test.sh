#!/usr/bin/env bash
# Builds the Debian package with scripts/package, checks it with lintian (no errors allowed;
# the warnings are printed), unpacks it into a throw-away root with dpkg -x and runs the
# commands from there.
# Usage: package_test.sh WORK_DIR
set -euo pipefail
# Under pipefail a pipeline into `grep -q` fails when grep's early exit kills the writer with
# SIGPIPE; the checks below let grep read everything instead.
work=$1
root_dir=$(cd "$(dirname "$0")/../.." && pwd)
deb=$("$root_dir/scripts/package")

lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "FAIL: lintian reports errors" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work/root"
dpkg -x "$deb" "$work/root"
root="$work/root"
libdir=$(dirname "$(find "$root" -name 'libvorlune.so.2')")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
for file in usr/share/doc/vorlune/copyright usr/share/doc/vorlune/changelog.Debian.gz \
  usr/share/man/man1/vorlune.1.gz usr/share/man/man1/vorlune-host.1.gz \
  usr/share/bash-completion/completions/vorlune usr/share/bash-completion/completions/vorlune-host \
  usr/include/vorlune/version2.h; do
  [[ -f $root/$file ]] || fail "$file is not in the package"
done
for file in pkgconfig/vorlune.pc pkgconfig/vorlune-platform.pc cmake/Vorlune/VorluneConfig.cmake \
  libvorlune.so.1 libvorlune-platform.so; do
  [[ -e $libdir/$file ]] || fail "${libdir#"$root"}/$file is not in the package"
done
for elf in "$root"/usr/bin/* "$libdir"/libvorlune.so.[12] "$libdir"/libvorlune-platform.so.*.*; do
  if readelf -d "$elf" | grep 'R\(UN\)\?PATH' >/dev/null; then fail "${elf#"$root"} has a run path"; fi
done
dpkg-deb --field "$deb" Depends | grep 'libicu' >/dev/null || fail "Depends does not name ICU"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep '^./shlibs$' >/dev/null || fail "no shlibs file"

output=$(LD_LIBRARY_PATH="$libdir" "$root/usr/bin/vorlune" spell --currency 1234.5)
[[ $output == "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents" ]] ||
  fail "the packaged vorlune printed '$output'"
LD_LIBRARY_PATH="$libdir" "$root/usr/bin/vorlune-host" --help | grep '^Usage: vorlune-host' >/dev/null ||
  fail "the packaged vorlune-host --help did not print its usage"

((failures == 0)) || exit 1
echo "package $deb: lintian without errors, installs and runs"
