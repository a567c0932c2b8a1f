"""The command line's case table through the package: byte for byte what `vorlune --json` prints.

Every case of tests/cli/cases that converts numbers is run three times: by the vorlune command
with --json, by vorlune.spell or vorlune.cheque with the same options (its Result written as the
command's JSON object), and by the C API's vorlune_spell_json or vorlune_cheque_json.
"""

from __future__ import annotations

import ctypes
import json
import os
import re
import subprocess
from pathlib import Path
from typing import Dict, List, Tuple

import pytest

import vorlune
from vorlune import _library

CASES = Path(os.environ["VORLUNE_CLI_CASES"])
CLI = os.environ["VORLUNE_CLI"]


def _lines(data: bytes) -> List[bytes]:
    # One item a line; a last line without its "\n" counts too.
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return lines


_LONG_OPTIONS = (b"--case", b"--currency", b"--major", b"--minor", b"--plain", b"--json",
                 b"--max-line-length", b"--help", b"--version")


def _conversion_cases() -> List[Path]:
    cases = []
    for case in sorted(CASES.iterdir()):
        args = _lines((case / "args").read_bytes()) if (case / "args").exists() else []
        converts = int((case / "status").read_text()) in (0, 1)
        redirected = (case / "stdout_to").exists() or (case / "stdin_from").exists()
        informational = b"--help" in args or b"-h" in args or b"--version" in args
        # The command's cap on a line's length is the command's own, not a conversion.
        capped = any(arg.startswith(b"--max-line-length") for arg in args)
        # So is its reading of a long option cut to a prefix (--cur for --currency).
        shortened = any(
            arg.startswith(b"--") and len(arg) > 2 and arg.partition(b"=")[0] not in _LONG_OPTIONS
            for arg in args
        )
        if converts and not redirected and not informational and not capped and not shortened:
            cases.append(case)
    return cases


class Invocation:
    """A command line read as the command reads it: subcommand, options, numbers."""

    def __init__(self, args: List[bytes]) -> None:
        self.args = args
        self.subcommand = "spell"
        self.options: Dict[str, object] = {}
        self.numbers: List[bytes] = []
        self.json_index = 0
        self.has_json = False
        rest = list(args)
        if rest and rest[0] in (b"spell", b"cheque"):
            self.subcommand = rest.pop(0).decode()
            self.json_index = 1
        options_done = False
        while rest:
            arg = rest.pop(0)
            if options_done or not arg.startswith(b"--"):
                self.numbers.append(arg)
            elif arg == b"--":
                options_done = True
            else:
                name, equals, value = arg[2:].decode().partition("=")
                if name in ("case", "major", "minor"):
                    self.options[name] = value if equals else rest.pop(0).decode()
                elif name in ("currency", "plain"):
                    self.options[name] = True
                elif name == "json":
                    self.has_json = True

    def json_args(self) -> List[bytes]:
        if self.has_json:
            return self.args
        return self.args[: self.json_index] + [b"--json"] + self.args[self.json_index :]

    def convert(self, number: str) -> vorlune.Result:
        if self.subcommand == "cheque":
            return vorlune.cheque(number, **self.options)  # type: ignore[arg-type]
        return vorlune.spell(number, **self.options)  # type: ignore[arg-type]


def _c_function(name: str, *option_types: object) -> ctypes._CFuncPtr:
    function = _library.lib[name]
    function.restype = ctypes.c_int
    function.argtypes = [ctypes.c_char_p, ctypes.c_size_t, *option_types, ctypes.c_void_p,
                         ctypes.c_void_p, ctypes.POINTER(_library.Output)]
    return function


_TEXT = (ctypes.c_char_p, ctypes.c_size_t)
_SPELL_JSON = _c_function("vorlune_spell_json", *_TEXT, ctypes.c_int16, *_TEXT, *_TEXT)
_CHEQUE_JSON = _c_function("vorlune_cheque_json", ctypes.c_int16, *_TEXT)


def _c_api_json(invocation: "Invocation", number: bytes) -> bytes:
    """The C API's own JSON object for the number (vorlune_spell_json, vorlune_cheque_json)."""
    words = {name: str(invocation.options.get(name, "")).encode()
             for name in ("case", "major", "minor")}
    output = _library.Output()
    if invocation.subcommand == "cheque":
        flag = 0 if invocation.options.get("plain") else -1
        code = _CHEQUE_JSON(number, len(number), flag, words["major"], len(words["major"]),
                            None, None, ctypes.byref(output))
    else:
        flag = -1 if invocation.options.get("currency") else 0
        code = _SPELL_JSON(number, len(number), words["case"], len(words["case"]), flag,
                           words["major"], len(words["major"]), words["minor"],
                           len(words["minor"]), None, None, ctypes.byref(output))
    assert code == _library.OK
    line = ctypes.string_at(output.words, output.size)
    _library.lib.vorlune_free(output.words)
    return line


# The command escapes DEL and the C1 controls too, which JSON allows raw, so that none reaches a
# terminal.
_DELETE_OR_C1 = re.compile("[\u007f-\u009f]")


def _json_line(number: str, result: vorlune.Result) -> bytes:
    line = {
        "input": number,
        "result": result.text,
        "messages": [{"text": m.text, "title": m.title, "icon": m.icon} for m in result.messages],
        "status": result.status.value,
    }
    text = json.dumps(line, ensure_ascii=False)
    return _DELETE_OR_C1.sub(lambda m: "\\u%04x" % ord(m.group()), text).encode("utf-8")


def _run_all(case: Path) -> Tuple[List[bytes], List[bytes], List[bytes]]:
    args = _lines((case / "args").read_bytes()) if (case / "args").exists() else []
    stdin = (case / "stdin").read_bytes() if (case / "stdin").exists() else b""
    invocation = Invocation(args)
    inputs = invocation.numbers or [line.removesuffix(b"\r") for line in _lines(stdin)]
    run = subprocess.run([CLI, *invocation.json_args()], input=stdin, capture_output=True,
                         check=False)
    printed = _lines(run.stdout)
    from_python = []
    from_c = []
    for raw in inputs:
        number = raw.decode("utf-8", "replace")
        from_python.append(_json_line(number, invocation.convert(number)))
        from_c.append(_c_api_json(invocation, raw))
    return printed, from_python, from_c


@pytest.mark.parametrize("case", _conversion_cases(), ids=lambda case: case.name)
def test_case_gives_the_commands_json(case: Path) -> None:
    printed, from_python, from_c = _run_all(case)
    assert from_python == printed
    assert from_c == printed


def test_the_table_reaches_both_subcommands_and_every_status() -> None:
    subcommands = set()
    statuses = set()
    for case in _conversion_cases():
        args = _lines((case / "args").read_bytes()) if (case / "args").exists() else []
        invocation = Invocation(args)
        subcommands.add(invocation.subcommand)
        for number in invocation.numbers:
            statuses.add(invocation.convert(number.decode("utf-8", "replace")).status)
    assert subcommands == {"spell", "cheque"}
    assert statuses == set(vorlune.Status)
