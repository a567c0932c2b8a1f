"""A Python number as the number text the spellers read."""

from __future__ import annotations

import ctypes
import decimal
import sys

from . import _library

# Beyond this exponent a Decimal keeps its exponent form ("1E+100000"): the value is the same
# to the spellers (they read exponents exactly), and a positional form could be gigabytes.
_POSITIONAL_EXPONENT_LIMIT = 4096


def double_text(value: float) -> str:
    """The text the component makes of a late-bound double argument: 0.1 + 0.2 gives "0.3"."""
    buffer = ctypes.create_string_buffer(32)
    size = ctypes.c_size_t()
    code = _library.lib.vorlune_double_text(value, buffer, 32, ctypes.byref(size))
    if code == _library.NOT_FINITE:
        raise ValueError(f"vorlune: {value!r} is not a finite number")
    if code != _library.OK:
        raise RuntimeError(f"vorlune: vorlune_double_text failed with code {code}")
    return buffer.raw[: size.value].decode("ascii")


def decimal_text(value: decimal.Decimal) -> str:
    """The exact value of a Decimal, in plain positional notation ("1E+2" gives "100")."""
    if not value.is_finite():
        raise ValueError(f"vorlune: {value!r} is not a finite number")
    exponent = value.as_tuple().exponent
    assert isinstance(exponent, int)
    if -_POSITIONAL_EXPONENT_LIMIT <= exponent and value.adjusted() < _POSITIONAL_EXPONENT_LIMIT:
        return format(value, "f")
    return str(value)


def utf8(text: str) -> bytes:
    """A str as UTF-8; a lone surrogate becomes one U+FFFD, as the C++ API writes it."""
    try:
        return str.encode(text)
    except UnicodeEncodeError:
        return text.encode("utf-16-le", "surrogatepass").decode("utf-16-le", "replace").encode()


def number_bytes(number: object) -> bytes:
    """The UTF-8 number text of a str, int, float or Decimal; TypeError for anything else."""
    if isinstance(number, str):
        return utf8(number)
    if isinstance(number, bool):
        raise TypeError("vorlune: a bool is not a number; pass a str, int, float or Decimal")
    if isinstance(number, int):
        try:
            return int.__repr__(number).encode("ascii")
        except ValueError:  # beyond sys.get_int_max_str_digits(), which guards against slow
            raise ValueError(  # conversions: far beyond what either speller reads anyway
                f"vorlune: an int of more than {sys.get_int_max_str_digits()} digits is too "
                "long to turn into number text") from None
    if isinstance(number, float):
        return double_text(number).encode("ascii")
    if isinstance(number, decimal.Decimal):
        return decimal_text(number).encode("ascii")
    raise TypeError(
        f"vorlune: cannot spell a {type(number).__name__}; pass a str, int, float or Decimal"
    )


def word_bytes(value: object, name: str) -> bytes:
    """A text option (case, major, minor) as UTF-8; TypeError unless it is a str."""
    if not isinstance(value, str):
        raise TypeError(f"vorlune: {name} must be a str, not {type(value).__name__}")
    return utf8(value)
