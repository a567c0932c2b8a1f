#!/bin/sh
# Runs an SQL script through the sqlite3 shell with the extension loaded, and compares what
# the shell prints (results and errors) with the script's .expected file, byte for byte.
# Usage: run_script.sh SQLITE3 EXTENSION SCRIPT.sql
set -eu
sqlite3=$1 extension=$2 script=$3
expected=${script%.sql}.expected
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
{
  printf '.load %s\n' "$extension"
  cat "$script"
} | "$sqlite3" -batch :memory: >"$actual" 2>&1 || true
if ! cmp -s "$expected" "$actual"; then
  diff -u "$expected" "$actual" || true
  exit 1
fi
