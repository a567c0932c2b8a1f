#!/usr/bin/env python3
"""The script-host cases: turns script_host_cases.txt into a VBScript and a JScript program
that make the calls, asks the vorlune command what each call must return, and compares what
the scripts wrote with that.

  script_host_cases.py generate VERSION TABLE OUTDIR CLI
      writes OUTDIR/cases.vbs, OUTDIR/cases.js and OUTDIR/expected.json
  script_host_cases.py client-cases VERSION TABLE OUTFILE CLI
      writes the C client's cases: per line, tab-separated, each parameter as the method
      receives it (text, or -1 / 0 for a flag; an omitted text is empty), then the result
  script_host_cases.py compare OUTDIR LANGUAGE RESULTS LABEL [DEBUG_STRINGS]
      prints an "ok - LABEL ..." or "not ok - LABEL ..." line per case; LANGUAGE is vbs or js,
      RESULTS the UTF-16 file the script wrote; DEBUG_STRINGS, the lines the script's process
      gave a debugger, must hold every call's messages in order
  script_host_cases.py compare-boxes OUTDIR LANGUAGE SEEN LABEL
      the same for the boxes a watcher saw (SEEN: one JSON line each, as the vorlune command
      prints a message) against every call's messages in order

A script writes one line per call: the result text, "<empty>" for the empty variant,
"<error N>" when the call raised error N; and "<done>" after the last call.
"""

import json
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

METHODS = {"2": "fchange", "1": "fChange"}
PARAMETER_KINDS = {"2": ["text", "text", "flag", "text", "text"], "1": ["text", "flag", "text"]}
DONE = "<done>"
EMPTY = "<empty>"
ERROR = "<error>"
MESSAGE_PREFIX = "vorlune: argument 1: "


@dataclass
class Argument:
    kind: str  # "text", "number", "bool" or "omitted"
    value: str  # the text, the number literal, "True"/"False"

    def as_text(self) -> str:
        """The text a text parameter receives for this argument."""
        return "" if self.kind == "omitted" else self.value

    def as_flag(self) -> bool:
        """Whether a flag parameter given this argument is on (the dispatch's conversion)."""
        if self.kind == "omitted":
            return False
        if self.kind == "bool":
            return self.value == "True"
        word = self.value.strip().lower()
        if word in ("true", "false"):
            return word == "true"
        return float(word) != 0  # a text that is no number is a case with EXPECTED <error>

    def vbscript(self) -> str:
        if self.kind == "text":
            return '"' + self.value.replace('"', '""') + '"'
        return "" if self.kind == "omitted" else self.value

    def jscript(self) -> str:
        if self.kind == "text":
            return json.dumps(self.value)  # a JSON string is a JScript string, \u escapes too
        return self.value.lower() if self.kind == "bool" else self.value


def split_arguments(text: str) -> list[Argument]:
    pieces, current, quoted = [], "", False
    for char in text:
        if char == '"':
            quoted = not quoted  # "" inside a text toggles twice, which keeps it whole
        if char == "," and not quoted:
            pieces.append(current)
            current = ""
        else:
            current += char
    pieces.append(current)
    arguments = []
    for piece in (p.strip() for p in pieces):
        if not piece:
            arguments.append(Argument("omitted", ""))
        elif piece.startswith('"'):
            arguments.append(Argument("text", piece[1:-1].replace('""', '"')))
        elif piece in ("True", "False"):
            arguments.append(Argument("bool", piece))
        else:
            arguments.append(Argument("number", piece))
    return arguments


def cli_command(cli: str, version: str, arguments: list[Argument]) -> list[str]:
    padded = arguments + [Argument("omitted", "")] * (5 - len(arguments))
    if version == "2":
        number, case, currency, major, minor = padded
        command = [cli, "spell", "--json"]
        if case.as_text():
            command += ["--case", case.as_text()]
        if currency.as_flag():
            command.append("--currency")
        if major.as_text():
            command += ["--major", major.as_text()]
        if minor.as_text():
            command += ["--minor", minor.as_text()]
    else:
        number, for_cheques, currency = padded[:3]
        command = [cli, "cheque", "--json"]
        if not for_cheques.as_flag():
            command.append("--plain")
        if currency.as_text():
            command += ["--major", currency.as_text()]
    return command + ["--", number.as_text()]


def expected_result(cli: str, version: str, arguments: list[Argument]) -> tuple[str, list, list]:
    """What the vorlune command prints for the call: the result (EMPTY for null), its messages
    as one-line texts, the form in which the component hands a message to a debugger where
    nobody could see a box, and as boxes (text, title and icon)."""
    command = cli_command(cli, version, arguments)
    line = subprocess.run(command, capture_output=True, text=True, encoding="utf-8").stdout
    answer = json.loads(line)
    plain = command[:]
    plain.remove("--json")
    errors = subprocess.run(plain, capture_output=True, text=True, encoding="utf-8").stderr
    lines = [m.removeprefix(MESSAGE_PREFIX) for m in errors.splitlines()]
    result = EMPTY if answer["result"] is None else answer["result"]
    return result, lines, answer["messages"]


def read_table(table: Path, version: str) -> list[dict]:
    cases = []
    for line in table.read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fields = [f.strip() for f in line.split("|")]
        if fields[0] == version:
            expected = fields[2] if len(fields) > 2 else None
            cases.append({"arguments": fields[1], "expected": expected})
    return cases


def vbscript_fits(text: str) -> bool:
    """Wine's script host reads a script in the ANSI code page (and has no ChrW)."""
    try:
        text.encode("cp1252")
        return True
    except UnicodeEncodeError:
        return False


def generate(version: str, table: Path, outdir: Path, cli: str) -> None:
    method = METHODS[version]
    vbs = [
        "Option Explicit",
        "Dim out, speller, result",
        'Set out = CreateObject("Scripting.FileSystemObject")'
        ".CreateTextFile(WScript.Arguments(0), True, True)",
        "On Error Resume Next",
        'Set speller = CreateObject("Vorlune.Tallyspeak")',
    ]
    js = [
        'var out = new ActiveXObject("Scripting.FileSystemObject")'
        ".CreateTextFile(WScript.Arguments(0), true, true);",
        "var speller;",
        'try { speller = new ActiveXObject("Vorlune.Tallyspeak"); } catch (e) {}',
        "function shown(call) {",
        "  var result;",
        '  try { result = call(); } catch (e) { return "<error " + e.number + ">"; }',
        '  if (typeof result == "undefined") return "<empty>";',
        '  if (typeof result == "string") return result;',
        '  return "<" + typeof result + ">";',
        "}",
    ]
    expected = []
    for case in read_table(table, version):
        arguments = split_arguments(case["arguments"])
        if case["expected"]:
            result, messages, boxes = case["expected"], None, None
        else:
            result, messages, boxes = expected_result(cli, version, arguments)
        trailing = arguments
        while trailing and trailing[-1].kind == "omitted":
            trailing = trailing[:-1]
        entry = {
            "call": f"{method}({case['arguments']})",
            "result": result,
            "messages": messages,
            "boxes": boxes,
            "vbs": vbscript_fits(case["arguments"]),
            "js": all(a.kind != "omitted" for a in trailing),
        }
        expected.append(entry)
        if entry["vbs"]:
            vbs += ["result = Empty",
                    f"result = speller.{method}({', '.join(a.vbscript() for a in arguments)})",
                    "out.WriteLine Shown(result, Err.Number)",
                    "Err.Clear"]
        if entry["js"]:
            call = f"speller.{method}({', '.join(a.jscript() for a in trailing)})"
            js.append(f"out.WriteLine(shown(function () {{ return {call}; }}));")
    vbs += [
        f'out.WriteLine "{DONE}"',
        "out.Close",
        "",
        "Function Shown(value, errorNumber)",
        '  If errorNumber <> 0 Then',
        '    Shown = "<error " & errorNumber & ">"',
        "  ElseIf IsEmpty(value) Then",
        f'    Shown = "{EMPTY}"',
        "  ElseIf VarType(value) = vbString Then",
        "    Shown = value",
        "  Else",
        '    Shown = "<" & TypeName(value) & ">"',
        "  End If",
        "End Function",
    ]
    js += [f'out.WriteLine("{DONE}");', "out.Close();"]
    outdir.mkdir(parents=True, exist_ok=True)
    (outdir / "cases.vbs").write_bytes("\r\n".join(vbs + [""]).encode("cp1252"))
    (outdir / "cases.js").write_bytes("\r\n".join(js + [""]).encode("ascii"))
    (outdir / "expected.json").write_text(json.dumps(expected, indent=1, ensure_ascii=False),
                                          encoding="utf-8")


def flag_or_text(argument: Argument, kind: str) -> str:
    if kind == "flag":
        return "-1" if argument.as_flag() else "0"
    return argument.as_text()


def client_cases(version: str, table: Path, outfile: Path, cli: str) -> None:
    kinds = PARAMETER_KINDS[version]
    lines = []
    for case in read_table(table, version):
        if case["expected"]:
            continue  # a refused argument has no early-bound form
        arguments = split_arguments(case["arguments"])
        arguments += [Argument("omitted", "")] * (len(kinds) - len(arguments))
        result, _, _ = expected_result(cli, version, arguments)
        line = "\t".join([flag_or_text(a, k) for a, k in zip(arguments, kinds)] + [result])
        if line not in lines:  # 1234.5 and "1234.5" reach the method as the same text
            lines.append(line)
    outfile.write_text("\n".join(lines) + "\n", encoding="utf-8")


def matches(expected: str, actual: str) -> bool:
    if expected == ERROR:
        return actual.startswith("<error ")
    return actual == expected


def load_cases(outdir: Path, language: str) -> list[dict]:
    """The cases that the language's script makes, in order."""
    cases = json.loads((outdir / "expected.json").read_text(encoding="utf-8"))
    return [c for c in cases if c[language]]


def report(passed: bool, what: str, expected: str = "", actual: str = "") -> bool:
    print(f"{'ok' if passed else 'not ok'} - {what}")
    if not passed and (expected or actual):
        print(f"#   expected {expected}")
        print(f"#   actual   {actual}")
    return passed


def compare(outdir: Path, language: str, results: Path, label: str,
            debug_strings: Path | None) -> int:
    cases = load_cases(outdir, language)
    try:
        lines = results.read_bytes().decode("utf-16").split("\r\n")
    except OSError as error:
        lines = [f"(no results: {error})"]
    passed = True
    for index, case in enumerate(cases):
        actual = lines[index] if index < len(lines) else "(missing)"
        passed &= report(matches(case["result"], actual), f"{label} {case['call']}",
                         repr(case["result"]), repr(actual))
    finished = len(lines) > len(cases) and lines[len(cases)] == DONE
    passed &= report(finished, f"{label} script ran to its end")
    if debug_strings:
        passed &= compare_messages(cases, debug_strings, label)
    return 0 if passed else 1


def compare_messages(cases: list[dict], debug_strings: Path, label: str) -> bool:
    """Every call's messages, in call order, one debug-output line each."""
    expected = [m for c in cases if c["messages"] for m in c["messages"]]
    try:
        actual = debug_strings.read_text(encoding="utf-8").splitlines()
    except OSError:
        actual = []
    return report(actual == expected, f"{label} no box; its messages ({len(expected)}) went to "
                  "the debug output, in order", repr(expected), repr(actual))


def compare_boxes(outdir: Path, language: str, seen: Path, label: str) -> int:
    """The boxes a watcher saw (a JSON line each) against every call's messages, in order."""
    expected = [box for c in load_cases(outdir, language) if c["boxes"] for box in c["boxes"]]
    try:
        boxes = [json.loads(line) for line in seen.read_text(encoding="utf-8").splitlines()]
    except (OSError, ValueError) as error:
        boxes = [f"(unreadable: {error})"]
    passed = True
    for index in range(max(len(expected), len(boxes))):
        want = expected[index] if index < len(expected) else None
        got = boxes[index] if index < len(boxes) else None
        shown_as = f"{want['title']!r}, icon {want['icon']}" if want else "none"
        what = f"box {index + 1}: {shown_as}"
        passed &= report(want == got, f"{label} {what}, its text", json.dumps(want),
                         json.dumps(got))
    return 0 if passed else 1


def main(argv: list[str]) -> int:
    if len(argv) == 6 and argv[1] == "generate":
        generate(argv[2], Path(argv[3]), Path(argv[4]), argv[5])
        return 0
    if len(argv) == 6 and argv[1] == "client-cases":
        client_cases(argv[2], Path(argv[3]), Path(argv[4]), argv[5])
        return 0
    if len(argv) in (6, 7) and argv[1] == "compare":
        debug_strings = Path(argv[6]) if len(argv) == 7 else None
        return compare(Path(argv[2]), argv[3], Path(argv[4]), argv[5], debug_strings)
    if len(argv) == 6 and argv[1] == "compare-boxes":
        return compare_boxes(Path(argv[2]), argv[3], Path(argv[4]), argv[5])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
