"""The package's version is the project's, from the one VERSION file at the top of the tree;
an sdist, which lacks that file, carries it in its PKG-INFO."""

from pathlib import Path

from setuptools import setup


def _version() -> str:
    here = Path(__file__).resolve().parent
    project_version = here.parents[1] / "VERSION"
    if project_version.is_file():
        return project_version.read_text().strip()
    for line in (here / "PKG-INFO").read_text().splitlines():
        if line.startswith("Version: "):
            return line[len("Version: "):].strip()
    raise RuntimeError("no VERSION file and no PKG-INFO to take the version from")


setup(version=_version())
