#!/usr/bin/env bash
# Builds the Debian packages with scripts/package, checks them with lintian (no errors, no
# warnings), installs them with apt into a scratch Debian root made by debootstrap and used
# through chroot (the machine's own package database is never touched), uses every package
# from there (package_uses.sh), and checks that purging them leaves the root as it was; then
# that a reinstall keeps a registration an administrator pointed elsewhere and that removal
# takes out only the packaged libraries' entries.
# The bare root (minbase and the tools the checks use) is made once and kept in WORK_DIR as an
# archive; each run works on a copy in TMPDIR (/var/tmp). VORLUNE_DEBIAN_MIRROR names the
# Debian archive (deb.debian.org).
# Usage: package_test.sh WORK_DIR
set -euo pipefail
work=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
mirror=${VORLUNE_DEBIAN_MIRROR:-http://deb.debian.org/debian}
# shellcheck source=/dev/null
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mkdir -p "$work"
# The root itself lives outside the build tree, whose scans must not meet its device files;
# earlier runs kept it in WORK_DIR.
rm -rf "$work/base" "$work/root"
root=$(mktemp -d "${TMPDIR:-/var/tmp}/vorlune-debian-root.XXXXXX")
chmod 755 "$root"
trap 'rm -rf --one-file-system "$root"' EXIT

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -SVersion)
[[ $version == "$(cat "$source_dir/VERSION")" ]] ||
  { echo "FAIL: debian/changelog is at $version, VERSION at $(cat "$source_dir/VERSION")" >&2
    exit 1; }
VORLUNE_PACKAGE_BUILD_DIR="$work/packages" "$source_dir/scripts/package" >"$work/debs" ||
  { echo "FAIL: scripts/package failed" >&2; exit 1; }
mapfile -t debs < <(grep -v -- '-dbgsym_' "$work/debs")
echo "built: ${debs[*]##*/}"
lintian --pedantic -I --tag-display-limit 0 "$work"/packages/*.changes 2>&1 |
  grep -v 'running with root privileges' || true
lintian --pedantic --fail-on error,warning "$work"/packages/*.changes >/dev/null 2>&1 ||
  { echo "FAIL: lintian reports errors or warnings (above)" >&2; exit 1; }

# The bare root: minbase, the tools the checks use and PostgreSQL 15 (no cluster of its own, no
# service started inside the root), kept in WORK_DIR as one archive; its name says the recipe,
# so a changed one starts over. Each run unpacks a fresh copy, removed again at the end.
base=$work/base-2.tar
if [[ ! -f $base ]]; then
  echo "making the scratch root ($suite minbase from $mirror, once)"
  rm -f "$work"/base-*.tar
  {
    debootstrap --variant=minbase --include=g++,cmake,make,pkgconf,sqlite3,python3,libicu-dev \
      "$suite" "$root" "$mirror" &&
      printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" &&
      chmod 755 "$root/usr/sbin/policy-rc.d" &&
      mkdir -p "$root/etc/postgresql-common" &&
      echo 'create_main_cluster = false' >"$root/etc/postgresql-common/createcluster.conf" &&
      chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        DEBIAN_FRONTEND=noninteractive apt-get -qq -y --no-install-recommends install postgresql-15 &&
      rm -f "$root"/var/cache/apt/archives/*.deb &&
      tar --create --one-file-system --file="$base.part" --directory="$root" . &&
      mv "$base.part" "$base"
  } >"$work/debootstrap.log" 2>&1 || { tail -20 "$work/debootstrap.log" >&2; exit 1; }
fi
rm -rf --one-file-system "$root"
mkdir -m 755 "$root"
tar --extract --file="$base" --directory="$root"
in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"
}
apt_in_root() { in_root apt-get -qq -o Dpkg::Use-Pty=0 -y "$@" >>"$work/apt.log" 2>&1; }
snapshot() {
  (cd "$root" && find . -xdev -path ./proc -prune -o -path ./tmp -prune -o -path ./var/lib/dpkg \
    -prune -o -path ./var/lib/apt -prune -o -path ./var/cache -prune -o -path ./var/log -prune \
    -o -print) | sort
}
names=() in_root_debs=()
for deb in "${debs[@]}"; do
  names+=("$(dpkg-deb --field "$deb" Package)")
  in_root_debs+=("/tmp/debs/${deb##*/}")
done
mkdir -p "$root/tmp/debs" "$root/tmp/uses/tests" "$root/tmp/uses/bindings/tests"
cp "${debs[@]}" "$root/tmp/debs/"
cp -r "$source_dir/tests/find-package" "$root/tmp/uses/tests/"
cp "$source_dir/bindings/tests/c_consumer.c" "$root/tmp/uses/bindings/tests/"
cp "$source_dir/tests/install/package_uses.sh" "$root/tmp/uses/"
: >"$work/apt.log"
snapshot >"$work/before"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
apt_in_root install "${in_root_debs[@]}" || { cat "$work/apt.log" >&2; exit 1; }
in_root sh /tmp/uses/package_uses.sh || fail "a package does not work from the root (above)"
apt_in_root purge "${names[@]}" || fail "purge failed: $(cat "$work/apt.log")"
snapshot >"$work/after"
diff -u "$work/before" "$work/after" >&2 || fail "purge left the root changed (above)"

# An administrator's registration survives a reinstall; removal takes out only ours.
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
vorlune_debs=()
for deb in "${debs[@]##*/}"; do
  case $deb in
    vorlune_*) vorlune_debs=("/tmp/debs/$deb" "${vorlune_debs[@]}") ;;
    libvorlune1_* | libvorlune2_* | libvorlune-platform0_*) vorlune_debs+=("/tmp/debs/$deb") ;;
  esac
done
apt_in_root install "${vorlune_debs[@]}" || fail "install of the tools failed"
in_root sh -ec "mkdir -p /opt/vorlune && cp $libdir/libvorlune.so.2 /opt/vorlune/ &&
  vorlune-host register --system /opt/vorlune/libvorlune.so.2 >/dev/null" ||
  fail "the administrator's registration failed"
apt_in_root install --reinstall "${vorlune_debs[0]}" || fail "reinstall failed"
listed=$(in_root vorlune-host list --system)
[[ $listed == *": /opt/vorlune/libvorlune.so.2"* ]] ||
  fail "the reinstall lost the registration of /opt/vorlune/libvorlune.so.2: $listed"
[[ $listed == *": $libdir/libvorlune.so.1"* ]] ||
  fail "the reinstall lost the packaged libvorlune.so.1: $listed"
apt_in_root remove vorlune || fail "remove failed"
grep -q "^@=/opt/vorlune/libvorlune.so.2\$" "$root/etc/vorlune/registry" ||
  fail "removal took out the administrator's entry: $(cat "$root/etc/vorlune/registry")"
grep -q "libvorlune.so.1" "$root/etc/vorlune/registry" &&
  fail "removal left the packaged libvorlune.so.1 registered: $(cat "$root/etc/vorlune/registry")"
apt_in_root purge vorlune libvorlune1 libvorlune2 libvorlune-platform0 || fail "purge failed"
[[ -f $root/etc/vorlune/registry && ! -e $root/etc/vorlune/registry.lock ]] ||
  fail "purge removed the registry holding the administrator's entry, or left the lock file"

((failures == 0)) || exit 1
echo "packages: lintian clean; installed, used and purged in a $suite root;" \
  "an administrator's registration kept"
