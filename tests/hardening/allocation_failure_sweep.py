"""The Python package and the SQLite extension when memory runs out, the way the C++ sweep
does it for the other doors: each call with its 1st, 2nd, 3rd ... allocation failing (once,
then from there on) until it no longer reaches the failing one. A call gives its right result
or says clearly that memory ran out (MemoryError, or a box or SQL error with error 7 "Out of
memory"), and the same call made right after is right.

Run by python3 with the failing allocator preloaded:
    LD_PRELOAD=libvorlune_failing_allocator.so python3 allocation_failure_sweep.py EXTENSION
"""

import ctypes
import sqlite3
import sys

import vorlune

_control = ctypes.CDLL(None).vorlune_test_fail_allocation
_control.restype = ctypes.c_long
_control.argtypes = [ctypes.c_long, ctypes.c_int]

OUT_OF_MEMORY = "Out of memory"


def _outcome(call):
    """What `call()` gave: ("ok", value), ("out of memory", text) or ("error", text), an SQL
    error such as a box."""
    try:
        return ("ok", call())
    except MemoryError as error:
        return ("out of memory", str(error))
    except sqlite3.Error as error:
        text = str(error)
        return ("out of memory" if OUT_OF_MEMORY in text or "out of memory" in text
                else "error", text)


def _says_out_of_memory(outcome):
    kind, value = outcome
    if kind == "out of memory":
        return True
    messages = getattr(value, "messages", None) or ()
    if isinstance(value, list):
        messages = [m for result in value for m in result.messages]
    return any(OUT_OF_MEMORY in message.text for message in messages)


def sweep(name, call, before=None):
    """Problems found, and how many allocations the call made. `before` (made with every
    allocation succeeding) sets up what a call may find from the one before it, such as a kept
    speller of other options."""
    problems = []
    expected = _outcome(call)
    if _says_out_of_memory(expected):
        return [f"{name}: out of memory without failing allocations: {expected}"], 0
    for from_there_on in (0, 1):
        nth = 1
        while True:
            if before:
                before()
            _control(nth, from_there_on)
            seen = _outcome(call)
            reached = _control(0, 0) > 0
            if seen != expected and not _says_out_of_memory(seen):
                problems.append(f"{name}, allocation {nth} ({from_there_on}): {seen}")
            again = _outcome(call)
            if again != expected:
                problems.append(f"{name}, allocation {nth} ({from_there_on}), next: {again}")
            if not reached:
                break
            nth += 1
    return problems, nth - 1


def main(extension):
    database = sqlite3.connect(":memory:")
    database.enable_load_extension(True)
    database.load_extension(extension)

    def select(sql, *arguments):
        return lambda: database.execute(sql, arguments).fetchone()[0]

    big = "Z\u0142oty" * 300  # words beyond the package's first buffer
    checks = [
        ("spell", lambda: vorlune.spell("1234.5", currency=True), None),
        ("spell, long words", lambda: vorlune.spell("2", currency=True, major=big), None),
        ("spell refused", lambda: vorlune.spell("abc"), None),
        ("cheque", lambda: vorlune.cheque(12.5, major="Euro"), None),
        ("spell_many", lambda: vorlune.spell_many(["1", "abc", "1e20"], currency=True), None),
        ("cheque_many", lambda: vorlune.cheque_many(["1", "-123"], plain=True), None),
        # The letter case is an INTEGER (read as text, it allocates) and only the flag differs
        # from the row before.
        ("SQLite spell after other options", select("SELECT vorlune_spell(2, 7, 1, '42')"),
         select("SELECT vorlune_spell(2, 7, 0, '42')")),
        ("SQLite spell_json", select("SELECT vorlune_spell_json('abc', 'upper', 1)"), None),
        ("SQLite cheque", select("SELECT vorlune_cheque(?, 0, ?)", "7.75", "Euro"), None),
        ("SQLite cheque refused", select("SELECT vorlune_cheque('-123')"), None),
    ]
    problems = []
    allocations = 0
    for name, call, before in checks:
        found, made = sweep(name, call, before)
        problems += found
        allocations += made
    if allocations == 0:
        problems.append("no call allocated: is the failing allocator preloaded?")
    for problem in problems:
        print(problem)
    print(f"{len(checks)} calls swept through {allocations} failing allocations, "
          f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
