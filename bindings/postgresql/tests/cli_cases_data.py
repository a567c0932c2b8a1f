"""Writes the command line's case table as rows for COPY: each number a converting case gives
the command, with its options and the object `vorlune --json` printed for it.

Usage: cli_cases_data.py > cli_cases.data, with VORLUNE_CLI (the command), VORLUNE_CLI_CASES
(tests/cli/cases) and the Python package importable, as the Python door's case test has them.
The cases are read by that test's own reader. A number PostgreSQL's text cannot hold (bytes
that are not UTF-8, a NUL) is left out: no query can pass it.
"""

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "python" / "tests"))
import test_cli_cases as cases  # noqa: E402  (the reader of tests/cli/cases)


def _copy_field(value: str) -> str:
    # COPY's text format: backslash escapes for the backslash and the row's separators.
    return (value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r"))


def _rows(case: Path):
    args = cases._lines((case / "args").read_bytes()) if (case / "args").exists() else []
    stdin = (case / "stdin").read_bytes() if (case / "stdin").exists() else b""
    invocation = cases.Invocation(args)
    numbers = invocation.numbers or [line.removesuffix(b"\r") for line in cases._lines(stdin)]
    run = subprocess.run([os.environ["VORLUNE_CLI"], *invocation.json_args()], input=stdin,
                         capture_output=True, check=False)
    options = invocation.options
    for number, printed in zip(numbers, cases._lines(run.stdout)):
        try:
            text = number.decode("utf-8")
        except UnicodeDecodeError:
            continue
        if "\0" in text:
            continue
        yield [case.name, invocation.subcommand, str(options.get("case", "")),
               "true" if options.get("currency") else "false", str(options.get("major", "")),
               str(options.get("minor", "")), "true" if options.get("plain") else "false", text,
               printed.decode("utf-8")]


def main() -> None:
    out = sys.stdout.buffer
    for case in cases._conversion_cases():
        for row in _rows(case):
            out.write(("\t".join(_copy_field(field) for field in row) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
