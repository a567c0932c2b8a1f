"""The package's version: the project's VERSION file in the source tree, else the installed
distribution's metadata."""

from importlib import metadata
from pathlib import Path


def _version() -> str:
    package = Path(__file__).resolve().parent
    if (package.parent / "pyproject.toml").is_file():
        project_version = package.parents[2] / "VERSION"
        if project_version.is_file():
            return project_version.read_text().strip()
    try:
        return metadata.version("vorlune")
    except metadata.PackageNotFoundError:
        return "unknown"


__version__ = _version()
