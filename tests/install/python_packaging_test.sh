#!/usr/bin/env bash
# The Python package's own packaging, offline: an sdist (setup.py, from pyproject.toml) that pip
# installs without the network, and a wheel from `pip wheel --no-build-isolation`; what each
# installs imports with its version and distribution metadata and spells with the build's C
# library. Works on a copy of the package, so that the source tree gets no build files.
# Usage: python_packaging_test.sh PYTHON3 C_LIBRARY_DIR
set -euo pipefail
python=$1 libdir=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
version=$(cat "$source_dir/VERSION")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/bindings"
cp "$source_dir/VERSION" "$work/tree/"
cp -r "$source_dir/bindings/python" "$work/tree/bindings/"
package=$work/tree/bindings/python
export PIP_NO_INDEX=1 PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }; }

(cd "$package" && quiet "$python" -W ignore setup.py -q sdist -d "$work/dist")
sdist=$work/dist/vorlune-$version.tar.gz
[[ -f $sdist ]] || { echo "FAIL: no $sdist" >&2; exit 1; }
quiet "$python" -m pip wheel --no-build-isolation --no-deps -w "$work/wheels" "$package"
wheel=$(echo "$work"/wheels/vorlune-"$version"-*.whl)
[[ -f $wheel ]] || { echo "FAIL: pip wheel made no vorlune-$version wheel" >&2; exit 1; }

failures=0
for archive in "$sdist" "$wheel"; do
  target=$work/installed-$(basename "$archive")
  quiet "$python" -m pip install --no-build-isolation --no-deps --target "$target" "$archive"
  output=$(cd "$work" && PYTHONPATH="$target" LD_LIBRARY_PATH="$libdir" "$python" -c '
import importlib.metadata, vorlune
print(vorlune.__version__, importlib.metadata.version("vorlune"), vorlune.spell("7").text, sep="|")')
  if [[ $output != "$version|$version|Seven " ]]; then
    echo "FAIL: installed from $(basename "$archive"), vorlune printed '$output'" >&2
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "sdist and wheel of vorlune $version build and install offline"
