#!/usr/bin/env python3
"""The Python package and the SQLite extension against their reference points, in one run.

    bench/bindings_bench.py BUILD_DIR [--quick]

bench/run calls it after the C++ benchmark, with the package from the source tree and
libvorlune-c.so.1 from BUILD_DIR on the loader's path. Rows:

  Python  vorlune.spell(amount, currency=True) over 100,000 amounts, one call each, against
          python3-num2words' num2words(Decimal(amount), to="currency") on the first 10,000 of
          them (its nearest task: money in English words); spell_many for information.
  SQLite  SELECT sum(length(vorlune_spell(amount, '', 1))) over 1,000,000 rows against the
          same query with printf('%s', amount) in place of the function.

Amounts are drawn as the C++ benchmark draws them: a log-uniform count of cents from 1 to
10^14, written with two decimals, from a fixed seed. Each figure is the best of interleaved
repetitions, so that a slow moment of the machine hits every contender alike.
"""

from __future__ import annotations

import decimal
import math
import random
import sqlite3
import sys
import time
from pathlib import Path
from typing import Callable, Dict, List

PYTHON_AMOUNTS = 100_000
NUM2WORDS_AMOUNTS = 10_000
SQLITE_ROWS = 1_000_000
REPETITIONS = 5
PYTHON_TARGET = 30.0  # vorlune.spell calls per num2words call, at least
SQLITE_TARGET = 3.0   # the function query's time over the printf query's, at most


def amounts(count: int) -> List[str]:
    generator = random.Random(20240229)
    limit = math.log(1e14)
    texts = []
    for _ in range(count):
        cents = min(int(math.exp(generator.random() * limit)), 10**14)
        texts.append(f"{cents // 100}.{cents % 100:02d}")
    return texts


def best_of(repetitions: int, runs: Dict[str, Callable[[], object]]) -> Dict[str, float]:
    """The fastest time of each run, the runs interleaved repetition by repetition."""
    best = {name: math.inf for name in runs}
    for _ in range(repetitions):
        for name, run in runs.items():
            start = time.perf_counter()
            run()
            best[name] = min(best[name], time.perf_counter() - start)
    return best


def verdict(passed: bool) -> str:
    return "PASS" if passed else "MISS"


def _rate_row(label: str, per_second: float, unit: str) -> str:
    return f"  {label:<44} {per_second:>10,.0f} {unit + '/s':<9} {1e6 / per_second:6.2f} us each"


def python_rows(quick: bool) -> List[str]:
    import vorlune

    try:
        from num2words import num2words
    except ImportError:
        return ["MISS  Python: num2words is not installed (Debian: python3-num2words)"]
    spell_count = PYTHON_AMOUNTS // (10 if quick else 1)
    reference_count = NUM2WORDS_AMOUNTS // (10 if quick else 1)
    texts = amounts(spell_count)
    decimals = [decimal.Decimal(text) for text in texts[:reference_count]]
    spell = vorlune.spell
    times = best_of(2 if quick else REPETITIONS, {
        "spell": lambda: [spell(text, currency=True) for text in texts],
        "spell_many": lambda: vorlune.spell_many(texts, currency=True),
        "num2words": lambda: [num2words(d, lang="en", to="currency", currency="USD")
                              for d in decimals],
    })
    rate = {
        "spell": spell_count / times["spell"],
        "spell_many": spell_count / times["spell_many"],
        "num2words": reference_count / times["num2words"],
    }
    ratio = rate["spell"] / rate["num2words"]
    return [
        f"Python {sys.version.split()[0]}, {spell_count} amounts (num2words: the first "
        f"{reference_count}), best of {2 if quick else REPETITIONS}:",
        _rate_row("vorlune.spell(amount, currency=True)", rate["spell"], "calls"),
        _rate_row("vorlune.spell_many(amounts, currency=True)", rate["spell_many"], "amounts"),
        _rate_row("num2words(Decimal, to='currency')", rate["num2words"], "calls"),
        f"{verdict(ratio >= PYTHON_TARGET)}  vorlune.spell vs num2words to='currency': "
        f"{ratio:.1f}x the calls/s (need {PYTHON_TARGET:.0f}x)",
    ]


def sqlite_rows(extension: Path, quick: bool) -> List[str]:
    connection = sqlite3.connect(":memory:")
    try:
        connection.enable_load_extension(True)
    except AttributeError:
        return ["MISS  SQLite: this Python's sqlite3 module cannot load extensions"]
    connection.load_extension(str(extension.with_suffix("")))
    connection.enable_load_extension(False)
    rows = SQLITE_ROWS // (10 if quick else 1)
    connection.execute("CREATE TABLE invoices (amount TEXT)")
    connection.executemany("INSERT INTO invoices VALUES (?)", ((a,) for a in amounts(rows)))
    queries = {
        "vorlune_spell": "SELECT sum(length(vorlune_spell(amount, '', 1))) FROM invoices",
        "printf": "SELECT sum(length(printf('%s', amount))) FROM invoices",
    }
    times = best_of(2 if quick else REPETITIONS, {
        name: (lambda q=query: connection.execute(q).fetchone()) for name, query in queries.items()
    })
    ratio = times["vorlune_spell"] / times["printf"]
    lines = [f"SQLite {sqlite3.sqlite_version}, {rows} rows, best of "
             f"{2 if quick else REPETITIONS}:"]
    for name, query in queries.items():
        lines.append(f"  {query}: {times[name]:.3f} s, {1e9 * times[name] / rows:.0f} ns/row")
    lines.append(f"{verdict(ratio <= SQLITE_TARGET)}  SELECT vorlune_spell(...) vs "
                 f"printf('%s', amount): {ratio:.2f}x the time (need at most "
                 f"{SQLITE_TARGET:.0f}x)")
    return lines


def main(arguments: List[str]) -> int:
    if not arguments or arguments[0].startswith("-"):
        print(__doc__, file=sys.stderr)
        return 2
    build = Path(arguments[0]).resolve()
    quick = "--quick" in arguments[1:]
    extension = build / "bindings" / "sqlite" / "vorlune.so"
    print("\nBindings (bench/bindings_bench.py):")
    for line in python_rows(quick) + sqlite_rows(extension, quick):
        print(line, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
