# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# Sourced by the Wine test scripts: result lines, a fresh Wine prefix per script, Windows paths
# and registration of the component libraries.
#
# A test script is called as   SCRIPT ROOT HELPERS ARCH
#   ROOT     the repository (the libraries are in ROOT/build-windows/ARCH/versionN/Vorlune.dll)
#   HELPERS  the folder where tests/windows/run built the MinGW programs (HELPERS/ARCH/*.exe)
#   ARCH     x86 (a 32-bit prefix) or x64 (a 64-bit prefix)
# and prints one line per check, "ok - ..." or "not ok - ...", details on lines starting "# ".

set -euo pipefail

vor_root=$1
vor_helpers=$2/$3
vor_arch=$3
vor_cli=${VORLUNE_CLI:-$vor_root/build/cli/vorlune}
vor_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The loader decides which build of Wine's own programs (cscript, regsvr32, reg) a name
# starts: Debian's wine wrapper always starts the 32-bit ones, which in a 64-bit prefix see
# only the 32-bit half of the registry.
case $vor_arch in
  x86) export WINEARCH=win32; vor_loader=wine ;;
  x64) export WINEARCH=win64; vor_loader=$(command -v wine64 || echo /usr/lib/wine/wine64) ;;
  *) echo "unknown architecture $vor_arch" >&2; exit 2 ;;
esac

# Wine's own chatter off; the C locale, which Wine takes as US English, so that numbers turn
# into text with a "." whatever the machine's locale is.
export WINEDEBUG=-all LC_ALL=C LANG=C
unset DISPLAY

vor_ok() { echo "ok - $vor_arch $*"; }
vor_not_ok() {  # description, detail lines...
  echo "not ok - $vor_arch $1"
  shift
  local line
  for line in "$@"; do printf '%s\n' "$line" | sed 's/^/# /'; done
}
# Runs a command; ok when it exits 0, else not ok with its output.
vor_check() {  # description, command...
  local description=$1 output
  shift
  if output=$("$@" 2>&1); then
    vor_ok "$description"
  else
    vor_not_ok "$description" "exit status $?" "$output"
  fi
}

vor_library() { echo "$vor_root/build-windows/$vor_arch/version$1/Vorlune.dll"; }

# Every Wine program gets no standard input and at most two minutes, so that a box nobody
# closes or a hung server ends the step instead of the run.
vor_wine() { timeout 120 "$vor_loader" "$@" </dev/null; }
vor_win_path() { winepath -w "$1" 2>/dev/null; }

# Notes for the log that no check's captured output swallows.
exec 9>&1

# regsvr32 /s (/u to unregister) on a library file, started by LOADER (wine or wine64, which
# picks regsvr32's architecture); its exit status is the result. Status 3 means the library
# did not load, before any of its code ran (DllRegisterServer itself has nothing that fails
# now and not later); Wine once did that under heavy load, so it is tried again up to twice,
# without /s so that regsvr32 says why, and each retry is noted in the log.
vor_regsvr32_file() {  # loader, library, [/u]
  local loader=$1 library status=0 attempt said
  library=$(vor_win_path "$2")
  timeout 120 "$loader" regsvr32 /s ${3:+"$3"} "$library" </dev/null || status=$?
  for attempt in 2 3; do
    ((status == 3)) || break
    status=0
    said=$(timeout 120 "$loader" regsvr32 ${3:+"$3"} "$library" </dev/null 2>&1) || status=$?
    echo "# $vor_arch regsvr32 ${3:-} $2: the library did not load (status 3); attempt" \
      "$attempt: status $status, $(tr -d '\r' <<<"$said")" >&9
  done
  return "$status"
}

# regsvr32 (/u to unregister) on version N's library.
vor_regsvr32() {  # version, [/u]
  vor_regsvr32_file "$vor_loader" "$(vor_library "$1")" ${2:+"$2"}
}

vor_work=$(mktemp -d "${TMPDIR:-/tmp}/vorlune-wine-$vor_arch.XXXXXX")
vor_cleanup() {
  if [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$vor_work"
}
trap vor_cleanup EXIT

# A new prefix in the work folder, made ready by wineboot; WINEPREFIX then points at it.
vor_new_prefix() {
  export WINEPREFIX=$vor_work/prefix
  mkdir -p "$WINEPREFIX"
  if ! wineboot -i </dev/null >"$vor_work/wineboot.log" 2>&1 || ! wineserver -w; then
    vor_not_ok "wineboot makes a $WINEARCH prefix" "$(cat "$vor_work/wineboot.log")"
    exit 1
  fi
}

# A GUID of include/vorlune/identities.h by name (LIBID_Vorlune2 ...), from the "{...}" comment
# above its definition.
vor_guid() {
  grep -B1 " $1 = {" "$vor_root/include/vorlune/identities.h" | head -1 | grep -o '{[^}]*}'
}

# Runs one of the MinGW test programs (a Wine command line) and puts LABEL into its result
# lines. Exit status 0 or 1 is its own verdict; any other means it did not finish.
vor_run_program() {  # label, wine arguments...
  local label=$1 status=0
  shift
  vor_wine "$@" >"$vor_work/program.out" 2>&1 || status=$?
  sed -e "s/^ok - /ok - $vor_arch $label /" -e "s/^not ok - /not ok - $vor_arch $label /" \
    "$vor_work/program.out"
  if ((status > 1)); then
    vor_not_ok "$label ran to its end" "exit status $status"
  fi
}
