#!/bin/sh
# scripts/install-packages keeps standard output for its caller, and takes a package as there
# when an installed one provides it. apt-get and sudo are stand-ins that record their calls and
# print as apt-get does, so nothing is installed.
# Usage: install_packages_test.sh SOURCE_DIR
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/sh
echo "apt-get $*" >>"$CALLS"
echo "Reading package lists... Done"
STAND_IN
cat >"$work/bin/sudo" <<'STAND_IN'
#!/bin/sh
exec "$@"
STAND_IN
chmod +x "$work/bin/apt-get" "$work/bin/sudo"
export CALLS="$work/calls"
fail() {
  echo "install_packages_test: $*" >&2
  exit 1
}

# g++-12 provides c++-compiler, which no package is called: nothing to install.
: >"$CALLS"
PATH="$work/bin:$PATH" "$source_dir/scripts/install-packages" test c++-compiler \
  >"$work/out" 2>"$work/err" || fail "a provided name failed: $(cat "$work/err")"
[ ! -s "$CALLS" ] || fail "apt-get ran for a provided name: $(cat "$CALLS")"
[ ! -s "$work/out" ] || fail "standard output not empty: $(cat "$work/out")"

# A missing package: apt-get runs, and all it prints goes to standard error.
: >"$CALLS"
PATH="$work/bin:$PATH" "$source_dir/scripts/install-packages" test vorlune-test-no-such-package \
  >"$work/out" 2>"$work/err" || fail "the install failed: $(cat "$work/err")"
grep -q "install .*vorlune-test-no-such-package" "$CALLS" || fail "apt-get did not install"
[ ! -s "$work/out" ] || fail "standard output not empty: $(cat "$work/out")"
grep -q "^Reading package lists" "$work/err" || fail "apt-get's output is lost: $(cat "$work/err")"
