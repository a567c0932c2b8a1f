"""Amounts in English words, exactly as the two versions of the legacy Tallyspeak spelled them.

    >>> import vorlune
    >>> vorlune.spell("1234.5", currency=True).text
    'One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents'
    >>> vorlune.cheque("12.5").text
    ' Twelve Dollars and Fifty Cents only.'

spell() is version 2's fchange and cheque() version 1's fChange; every space of the result is
output (the double spaces and the leading or trailing ones are the component's own). Each call
returns a Result with .text, .status (a Status: "ok", "message" or "too-big", the "status" of
`vorlune --json`) and .messages (a tuple of the message boxes the component would have shown,
as Message(text, title, icon)). A failed conversion does not raise: it returns its boxes.

A number may be a str (read as the component reads text: "1,234.50", "-5", "1e3"), an int, a
decimal.Decimal (its exact value, in positional notation) or a float. A float is first turned
into text the way the component converts a late-bound double argument, with 15 significant
digits, so 0.1 + 0.2 spells as 0.3; NaN and the infinities raise ValueError, as does an int
too long for Python to turn into text (sys.get_int_max_str_digits()). A bool, bytes or
anything else raises TypeError, as does an option that is not a str.

spell_many() and cheque_many() convert a whole iterable in one call into the library.

The package calls libvorlune-c.so.1 through ctypes, and is thread-safe.
"""

import decimal
from typing import Dict, Iterable, List, Tuple, Union

from . import _library
from ._calls import Speller, batch_input, call_batch, convert
from ._numbers import number_bytes, word_bytes
from ._result import Message, Result, Status
from ._version import __version__ as __version__

__all__ = ["spell", "cheque", "spell_many", "cheque_many", "Result", "Status", "Message"]

Number = Union[str, int, float, decimal.Decimal]

_lib = _library.lib

# Spellers by their options, so that a call with options seen before reads none of them. The
# cache is bounded by count and by the bytes of the option words it holds (each is kept here
# and in the library); a speller whose words alone pass the bound serves its call only.
_spellers = {}  # type: Dict[Tuple[object, ...], Speller]
_SPELLERS_KEPT = 256
_SPELLER_BYTES_KEPT = 1 << 20
_speller_bytes = 0


def _keep(key: Tuple[object, ...], speller: Speller, size: int) -> Speller:
    global _speller_bytes
    if size > _SPELLER_BYTES_KEPT:
        return speller
    if len(_spellers) >= _SPELLERS_KEPT or _speller_bytes + size > _SPELLER_BYTES_KEPT:
        _spellers.clear()
        _speller_bytes = 0
    _spellers[key] = speller
    _speller_bytes += size
    return speller


def _spell_speller(case: str, currency: bool, major: str, minor: str) -> Speller:
    letter_case = word_bytes(case, "case")
    major_word = word_bytes(major, "major")
    minor_word = word_bytes(minor, "minor")
    key = ("spell", case, bool(currency), major, minor)
    speller = _spellers.get(key)
    if speller is not None:
        return speller
    return _keep(key, Speller(_lib.vorlune_speller_new_spell(
        letter_case, len(letter_case), -1 if currency else 0, major_word, len(major_word),
        minor_word, len(minor_word))), len(letter_case) + len(major_word) + len(minor_word))


def _cheque_speller(plain: bool, major: str) -> Speller:
    currency_word = word_bytes(major, "major")
    key = ("cheque", bool(plain), major)
    speller = _spellers.get(key)
    if speller is not None:
        return speller
    return _keep(key, Speller(_lib.vorlune_speller_new_cheque(
        0 if plain else -1, currency_word, len(currency_word))), len(currency_word))


def spell(number: Number, case: str = "", currency: bool = False, major: str = "",
          minor: str = "") -> Result:
    """Spells `number` as version 2's fchange does.

    case      "upper" or "lower" (any capitals) changes the letter case; anything else leaves
              the words as built.
    currency  True: currency words ("Dollars and Fifty  Cents") instead of place names
              ("and Five Tenths").
    major     the main currency word, singular; "" means "Dollar".
    minor     the fractional currency word, singular; "" means "Cent".

    >>> spell("1.25").text
    'One and Twenty Five Hundredths'
    >>> spell("2.05", currency=True, major="Pound", minor="Penny").text
    'Two Pounds and Five Pennys'
    >>> spell("abc")
    Result(text=None, status=<Status.MESSAGE: 'message'>, messages=(Message(text='Unable to \
evaluate number.  Make sure you have typed in a valid number.', title='Error.', icon=16),))
    >>> spell(922337203685477).status
    <Status.TOO_BIG: 'too-big'>
    """
    try:
        speller = _spellers.get(("spell", case, currency, major, minor))
    except TypeError:  # an unhashable option: reading the options says what is wrong with it
        speller = None
    if speller is None:
        speller = _spell_speller(case, currency, major, minor)
    # A str needs no more than its encoding: the common case goes straight to the library.
    if type(number) is str and number.isascii():
        return convert(speller, number.encode())
    return convert(speller, number_bytes(number))


def cheque(number: Number, plain: bool = False, major: str = "") -> Result:
    """Spells `number` as version 1's fChange does: a cheque amount, or its plain form.

    plain  True: the plain form with hundredths (" Twelve and Fifty Hundredths.") instead of
           the cheque form (" Twelve Dollars and Fifty Cents only.").
    major  the cheque form's currency word, singular; "" means "Dollar".

    >>> cheque("1.5", major="Euro").text
    ' One Euro and Fifty Cents only.'
    >>> cheque(12.5, plain=True).text
    ' Twelve and Fifty Hundredths.'
    """
    try:
        speller = _spellers.get(("cheque", plain, major))
    except TypeError:
        speller = None
    if speller is None:
        speller = _cheque_speller(plain, major)
    if type(number) is str and number.isascii():
        return convert(speller, number.encode())
    return convert(speller, number_bytes(number))


def spell_many(numbers: Iterable[Number], case: str = "", currency: bool = False,
               major: str = "", minor: str = "") -> List[Result]:
    """spell() for every number of `numbers`, in one call into the library; a list of Results.

    >>> [r.text for r in spell_many(["1", "2"], currency=True)]
    ['One Dollar ', 'Two Dollars ']
    """
    letter_case = word_bytes(case, "case")
    major_word = word_bytes(major, "major")
    minor_word = word_bytes(minor, "minor")
    flag = -1 if currency else 0
    joined, ends, count = batch_input(numbers, number_bytes)
    return call_batch(
        lambda ends, count, batch: int(_lib.vorlune_spell_batch(
            joined, ends, count, letter_case, len(letter_case), flag, major_word,
            len(major_word), minor_word, len(minor_word), batch)),
        ends, count, "vorlune_spell_batch")


def cheque_many(numbers: Iterable[Number], plain: bool = False,
                major: str = "") -> List[Result]:
    """cheque() for every number of `numbers`, in one call into the library.

    >>> [r.text for r in cheque_many([1, 0.5])]
    [' One Dollar only.', 'Zero Dollars and Fifty Cents only.']
    """
    currency_word = word_bytes(major, "major")
    flag = 0 if plain else -1
    joined, ends, count = batch_input(numbers, number_bytes)
    return call_batch(
        lambda ends, count, batch: int(_lib.vorlune_cheque_batch(
            joined, ends, count, flag, currency_word, len(currency_word), batch)),
        ends, count, "vorlune_cheque_batch")
