"""The package's own promises: number types, options, statuses, batches, threads, loading."""

from __future__ import annotations

import decimal
import doctest
import os
import pydoc
import shutil
import signal
import subprocess
import sys
import threading
from decimal import Decimal

import pytest

import vorlune
from vorlune import Message, Status, _library

DOLLARS_AND_FIFTY = "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents"
NOT_A_NUMBER = Message(
    "Unable to evaluate number.  Make sure you have typed in a valid number.", "Error.", 16)


@pytest.mark.parametrize("number, words", [
    ("1234.5", DOLLARS_AND_FIFTY),
    (1234, "One Thousand Two Hundred and Thirty Four Dollars "),
    (-5, "Minus Five Dollars "),
    (10**20, "Number to big to calculate"),
    (Decimal("1234.50"), DOLLARS_AND_FIFTY),
    (Decimal("1.2345E+3"), "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents"),
    (Decimal("-0"), "Zero Dollars "),
    (Decimal("5E-1"), "Zero Dollars and Fifty  Cents"),
    (Decimal("1E+100000"), None),  # beyond the double range: its overflow box
    (Decimal("1E-100000"), "Zero Dollars "),
    (1234.5, DOLLARS_AND_FIFTY),
    (0.1 + 0.2, "Zero Dollars and Thirty  Cents"),  # 15 digits: "0.3", not 0.30000000000000004
    (1e15, "Number to big to calculate"),
    (1e-5, "Zero Dollars "),
])
def test_every_number_type_spells_its_value(number: object, words: str) -> None:
    assert vorlune.spell(number, currency=True).text == words  # type: ignore[arg-type]


def test_a_float_is_read_as_the_component_reads_a_late_bound_double() -> None:
    assert vorlune.spell(0.1 + 0.2).text == vorlune.spell("0.3").text
    assert vorlune.cheque(1234567.891).text == vorlune.cheque("1234567.891").text
    assert vorlune.spell(123456789012345.6).text == vorlune.spell("123456789012346").text


@pytest.mark.parametrize("number", [float("inf"), float("-inf"), float("nan"),
                                    Decimal("NaN"), Decimal("-Infinity")])
def test_non_finite_numbers_raise_value_error(number: object) -> None:
    with pytest.raises(ValueError, match="not a finite number"):
        vorlune.spell(number)  # type: ignore[arg-type]


@pytest.mark.parametrize("number", [True, False, b"5", None, [5], 5j, bytearray(b"1")])
def test_other_types_raise_type_error(number: object) -> None:
    with pytest.raises(TypeError):
        vorlune.spell(number)  # type: ignore[arg-type]
    with pytest.raises(TypeError):
        vorlune.cheque_many(["1", number])  # type: ignore[list-item]


@pytest.mark.parametrize("options", [{"case": 5}, {"major": b"Euro"}, {"minor": None},
                                     {"minor": []}, {"case": {}}])
def test_word_options_must_be_str(options: dict) -> None:
    with pytest.raises(TypeError, match="^vorlune: .* must be a str"):
        vorlune.spell("1", **options)
    if "minor" not in options:
        with pytest.raises(TypeError, match="^vorlune: .* must be a str"):
            vorlune.cheque("1", major=options.get("case", options.get("major")))


def test_an_int_too_long_for_text_raises_the_packages_value_error() -> None:
    with pytest.raises(ValueError, match="^vorlune: an int of more than"):
        vorlune.spell(10**4300)
    with pytest.raises(ValueError, match="^vorlune: an int of more than"):
        vorlune.cheque_many([1, -10**5000])


def test_subclasses_convert_as_their_base() -> None:
    class Amount(str):
        pass

    class Count(int):
        def __repr__(self) -> str:
            return "Count(3)"

    assert vorlune.spell(Amount("3")).text == "Three "
    assert vorlune.spell(Count(3)).text == "Three "


def test_statuses_match_the_command_lines_json_status() -> None:
    assert [status.value for status in Status] == ["ok", "message", "too-big"]
    assert vorlune.spell("1").status is Status.OK and Status.OK == "ok"
    assert vorlune.spell("abc") == vorlune.Result(None, Status.MESSAGE, (NOT_A_NUMBER,))
    assert vorlune.spell("922337203685477", case="lower").status is Status.TOO_BIG
    # cheque has no empty variant: its failures return text, possibly empty.
    assert vorlune.cheque("abc") == vorlune.Result(
        "", Status.MESSAGE, (Message("Unable to evaluate Number", "Sorry.", 64),))
    assert vorlune.cheque("") == vorlune.Result("", Status.OK, ())


def test_several_boxes_come_in_order() -> None:
    result = vorlune.spell("-1e300")
    assert result.text is None
    assert [(m.title, m.text.split("\r")[0]) for m in result.messages] == [
        ("Unknown Error", "An unknown error occured in Function DoNumber."),
        ("Unknown Error", "An unknown error occured in Function DoDecimal."),
        ("Unknown Error.", "An unknown error occured in Function fchange."),
    ]


def test_words_beyond_ascii_and_lone_surrogates() -> None:
    assert vorlune.spell("2", currency=True, major="Złoty").text == "Two Złotys "
    assert vorlune.spell("1", case="upper", currency=True, major="ß").text == "ONE SS "
    assert vorlune.cheque("2", major="\ud800").text == " Two \ufffds only."
    assert vorlune.cheque("2", major="\udc00\U0001f4b6").text == " Two \ufffd\U0001f4b6s only."
    assert vorlune.spell("\ud8005").messages == (NOT_A_NUMBER,)


def test_long_words_outgrow_the_reused_buffer() -> None:
    major = "Dollar" * 2000
    assert vorlune.spell("2", currency=True, major=major).text == f"Two {major}s "
    assert vorlune.spell("2", currency=True).text == "Two Dollars "


def _resident_bytes() -> int:
    with open("/proc/self/statm", encoding="ascii") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def test_long_option_words_are_given_back_after_the_calls() -> None:
    before = _resident_bytes()
    for n in range(100):
        major = chr(ord("A") + n % 26) * (1 << 20) + str(n)  # each speller's options differ
        assert vorlune.spell("2", currency=True, major=major).text == f"Two {major}s "
    assert _resident_bytes() - before < 64 << 20  # each call's words and speller, not all 100
    assert vorlune.spell("2", currency=True).text == "Two Dollars "


BATCH = ["1", "abc", "", "1,234.5", "922337203685477", "-1e300", "0.125", "2", "1e400"]


@pytest.mark.parametrize("options", [{}, {"currency": True, "case": "upper"},
                                     {"currency": True, "major": "Złoty", "minor": "Grosz"}])
def test_spell_many_equals_spell_one_by_one(options: dict) -> None:
    assert vorlune.spell_many(BATCH, **options) == [vorlune.spell(n, **options) for n in BATCH]


@pytest.mark.parametrize("options", [{}, {"plain": True}, {"major": "Ewro"}])
def test_cheque_many_equals_cheque_one_by_one(options: dict) -> None:
    numbers = BATCH + [12.5, Decimal("7.25"), 3]
    assert vorlune.cheque_many(iter(numbers), **options) == [
        vorlune.cheque(n, **options) for n in numbers]


def test_empty_batches() -> None:
    assert vorlune.spell_many([]) == []
    assert vorlune.cheque_many(()) == []


def test_threads_get_their_own_results() -> None:
    numbers = [str(n) + ".25" for n in range(400)] + ["abc"]
    expected = [vorlune.spell(n, currency=True) for n in numbers]
    found = {}

    def work(index: int) -> None:
        found[index] = [vorlune.spell(n, currency=True) for n in numbers]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert all(results == expected for results in found.values()) and len(found) == 4


def test_a_call_from_a_signal_handler_leaves_the_interrupted_call_alone() -> None:
    numbers = [str(n) + ".25" for n in range(200)]
    expected = [vorlune.spell(n, currency=True) for n in numbers]
    expected_inside = vorlune.spell("7", currency=True, major="Pound")
    inside = []
    previous = signal.signal(
        signal.SIGALRM,
        lambda *_: inside.append(vorlune.spell("7", currency=True, major="Pound")))
    signal.setitimer(signal.ITIMER_REAL, 0.0001, 0.0001)
    rounds = 0
    try:
        while len(inside) < 50 and rounds < 1000:  # until the handler has interrupted enough
            assert [vorlune.spell(n, currency=True) for n in numbers] == expected
            rounds += 1
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert len(inside) >= 50
    assert all(result == expected_inside for result in inside)


def test_the_library_is_never_looked_for_by_a_relative_path() -> None:
    for candidate in _library._candidates():
        assert candidate.startswith("/")


def test_an_empty_library_path_entry_never_loads_from_the_current_directory(tmp_path) -> None:
    # A copy of the library in the current directory, where "$LD_LIBRARY_PATH:/x" with an
    # empty first part sends the loader.
    shutil.copy(_library.lib._name, tmp_path / _library.SONAME)
    shown = subprocess.run(
        [sys.executable, "-c", "import vorlune, sys; "
         "sys.stdout.write(''.join(l for l in open('/proc/self/maps') if 'vorlune-c' in l))"],
        cwd=tmp_path, capture_output=True, text=True, check=True,
        env={**os.environ, "LD_LIBRARY_PATH": ":" + os.path.dirname(_library.lib._name),
             "PYTHONPATH": os.path.dirname(os.path.dirname(vorlune.__file__))}).stdout
    assert shown and str(tmp_path) not in shown


def test_examples_in_the_docstrings_hold() -> None:
    failures, tried = doctest.testmod(vorlune, optionflags=doctest.ELLIPSIS)
    assert tried > 5 and failures == 0


def test_help_reads_well() -> None:
    text = pydoc.render_doc(vorlune, renderer=pydoc.plaintext)
    for expected in ["Amounts in English words", "spell(number", "cheque(number",
                     "spell_many(numbers", "class Status", "class Result"]:
        assert expected in text
    assert decimal.Decimal  # the documented number types import cleanly
