#!/bin/sh
# Run inside the scratch root after the packages are installed (package_test.sh): uses each
# package as its users do and says FAIL for what does not work.
set -u
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect() { # NAME EXPECTED ACTUAL
  [ "$2" = "$3" ] || fail "$1 printed '$3', expected '$2'"
}
currency="One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents"
libdir=/usr/lib/$(gcc -print-multiarch)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# vorlune: the command, its manual page and completion.
expect "vorlune spell" "$currency" "$(vorlune spell --currency 1234.5)"
[ -f /usr/share/man/man1/vorlune.1.gz ] || fail "no vorlune(1)"
[ -f /usr/share/bash-completion/completions/vorlune-host ] || fail "no completion for vorlune-host"

# Both component libraries registered system-wide on installation; the identifier leads to
# version 2.
listed=$(vorlune-host list --system)
for version in 1 2; do
  echo "$listed" | grep -q ": $libdir/libvorlune.so.$version\$" ||
    fail "libvorlune.so.$version is not registered system-wide: $listed"
done
expect "vorlune-host call" "One Thousand Two Hundred and Thirty Four and Five Tenths" \
  "$(vorlune-host call Vorlune.Tallyspeak fchange 1234.5)"

# python3-vorlune: importable, byte-compiled on installation, its metadata seen.
expect "import vorlune" "$currency|0.1.0|0.1.0" "$(python3 -c '
import importlib.metadata, vorlune
print(vorlune.spell("1234.5", currency=True).text, vorlune.__version__,
      importlib.metadata.version("vorlune"), sep="|")')"
ls /usr/lib/python3/dist-packages/vorlune/__pycache__/*.pyc >/dev/null 2>&1 ||
  fail "python3-vorlune was not byte-compiled on installation"

# libsqlite3-mod-vorlune: .load by its short name.
expect "sqlite3 .load vorlune" "$currency" \
  "$(printf ".load vorlune\nSELECT vorlune_spell('1234.5', '', 1);\n" | sqlite3 -batch)"

# libvorlune-dev: C++ and C consumers through find_package and through pkg-config.
consumers=/tmp/uses/tests/find-package
if cmake -S "$consumers" -B "$work/cmake" >"$work/cmake.log" 2>&1 &&
  cmake --build "$work/cmake" >>"$work/cmake.log" 2>&1; then
  expect "find_package consumer_cpp" "$currency
 Twelve Dollars and Fifty Cents only." "$("$work/cmake/consumer_cpp")"
  expect "find_package consumer_c" "One Thousand Two Hundred and Thirty Four and Five Tenths" \
    "$(VORLUNE_REGISTRY="$work/registry" "$work/cmake/consumer_c")"
  expect "find_package consumer_c_api" "[$currency]" "$("$work/cmake/consumer_c_api")"
else
  cat "$work/cmake.log" >&2
  fail "the find_package consumers did not build"
fi
# shellcheck disable=SC2046
if c++ -std=c++20 -o "$work/app" "$consumers/consumer.cpp" $(pkg-config --cflags --libs vorlune); then
  expect "pkg-config C++ consumer" "$currency
 Twelve Dollars and Fifty Cents only." "$("$work/app")"
else
  fail "c++ app.cpp \$(pkg-config --cflags --libs vorlune) did not build"
fi
# shellcheck disable=SC2046
if cc -o "$work/client" /tmp/uses/bindings/tests/c_consumer.c $(pkg-config --cflags --libs vorlune-c); then
  expect "pkg-config C consumer" "[$currency]" "$("$work/client")"
else
  fail "cc client.c \$(pkg-config --cflags --libs vorlune-c) did not build"
fi

# postgresql-15-vorlune: CREATE EXTENSION in a server of this script's own, run as postgres,
# on a Unix socket only, stopped again whatever happens.
pg=/usr/lib/postgresql/15/bin
pgdir=$(mktemp -d)
chown postgres: "$pgdir"
as_postgres() { setpriv --reuid=postgres --regid=postgres --init-groups env HOME="$pgdir" "$@"; }
stop_server() {
  if [ -f "$pgdir/data/postmaster.pid" ]; then
    as_postgres "$pg/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null 2>&1
  fi
  rm -rf "$pgdir" "$work"
}
trap stop_server EXIT
if as_postgres "$pg/initdb" -D "$pgdir/data" -U vorlune -A trust -E UTF8 --locale=C --no-sync \
  >"$pgdir/log" 2>&1 && as_postgres "$pg/pg_ctl" -D "$pgdir/data" -w -l "$pgdir/server.log" \
  -o "-c listen_addresses= -k $pgdir" start >>"$pgdir/log" 2>&1; then
  expect "CREATE EXTENSION vorlune" "$currency" "$(as_postgres "$pg/psql" -h "$pgdir" -U vorlune \
    -d postgres -qAt -c 'CREATE EXTENSION vorlune' -c "SELECT vorlune_spell('1234.5', '', true)")"
else
  cat "$pgdir/log" "$pgdir/server.log" >&2
  fail "no PostgreSQL server to try the extension in"
fi

[ "$failures" -eq 0 ] || exit 1
echo "every package works from the root"
