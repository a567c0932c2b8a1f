#!/bin/sh
# Installs the build into a fresh prefix and uses the three doors from there as users do: a C
# program built with pkg-config, the Python package with nothing on the loader's path, and the
# SQLite extension loaded by Debian's sqlite3.
# Usage: install_test.sh BUILD_DIR WORK_DIR PYTHON3 SQLITE3 PYTHONDIR LIBDIR C_COMPILER SOURCE_DIR
set -eu
build=$1 work=$2 python3=$3 sqlite3=$4 pythondir=$5 libdir=$6 cc=$7 source=$8
prefix="$work/prefix"
rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >/dev/null
unset LD_LIBRARY_PATH PYTHONPATH
cd "$work"  # nothing is found through the current directory

expect() {  # what, expected, actual
  if [ "$2" != "$3" ]; then
    printf '%s printed:\n%s\nexpected:\n%s\n' "$1" "$3" "$2" >&2
    exit 1
  fi
}

words='One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents'

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
# shellcheck disable=SC2046
"$cc" -o "$work/c_consumer" "$source/bindings/tests/c_consumer.c" $(pkg-config --cflags --libs vorlune-c)
expect "C consumer" "[$words]" "$(LD_LIBRARY_PATH="$prefix/$libdir" "$work/c_consumer")"

expect "Python" "[$words]" "$(PYTHONPATH="$prefix/$pythondir" PYTHONDONTWRITEBYTECODE=1 "$python3" -c \
  'import vorlune; print("[%s]" % vorlune.spell("1234.5", currency=True).text)')"

# Installed elsewhere than the configured prefix, the extension finds the C library through
# LD_LIBRARY_PATH, as the C consumer does.
expect "sqlite3" "[$words]" "$(printf ".load %s\nSELECT '[' || vorlune_spell('1234.5', '', 1) || ']';\n" \
  "$prefix/$libdir/sqlite3/vorlune" | LD_LIBRARY_PATH="$prefix/$libdir" "$sqlite3" -batch)"
