"""The package's version is the project's, from the one VERSION file at the top of the tree."""

from pathlib import Path

from setuptools import setup

setup(version=(Path(__file__).resolve().parents[2] / "VERSION").read_text().strip())
