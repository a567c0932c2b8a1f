"""Loads libvorlune-c.so.1 and declares the C functions the package calls."""

from __future__ import annotations

import ctypes
import os
import stat
import struct
import subprocess
import sysconfig

from . import _location

SONAME = "libvorlune-c.so.1"

# vorlune_code values (include/vorlune/vorlune_c.h).
OK = 0
BUFFER_TOO_SMALL = 1
INVALID_ARGUMENT = 2
OUT_OF_MEMORY = 3
NOT_FINITE = 4

# vorlune_status values.
STATUS_TEXT = 0
STATUS_EMPTY = 1
STATUS_TOO_BIG = 2


class Output(ctypes.Structure):
    _fields_ = [
        ("buffer", ctypes.c_void_p),
        ("capacity", ctypes.c_size_t),
        ("words", ctypes.c_void_p),
        ("size", ctypes.c_size_t),
        ("status", ctypes.c_int),
        ("message_count", ctypes.c_size_t),
    ]


class Request(ctypes.Structure):
    _fields_ = [
        ("speller", ctypes.c_void_p),
        ("number_size", ctypes.c_size_t),
        ("as_json", ctypes.c_int),
        ("messages", ctypes.c_void_p),
        ("output", Output),
    ]


# What a conversion reports (output.size, .status, .message_count), read in one pass with
# struct from where the fields lie in Request.
OUTCOME_FORMAT = "@NiN"
OUTCOME_OFFSET = Request.output.offset + Output.size.offset
assert Output.message_count.offset - Output.size.offset + ctypes.sizeof(ctypes.c_size_t) == \
    struct.calcsize(OUTCOME_FORMAT)


class Message(ctypes.Structure):
    _fields_ = [
        ("text", ctypes.c_void_p),
        ("text_size", ctypes.c_size_t),
        ("title", ctypes.c_void_p),
        ("title_size", ctypes.c_size_t),
        ("icon", ctypes.c_int),
    ]


class BatchEntry(ctypes.Structure):
    _fields_ = [
        ("start", ctypes.c_size_t),
        ("size", ctypes.c_size_t),
        ("status", ctypes.c_int),
        ("first_message", ctypes.c_size_t),
        ("message_count", ctypes.c_size_t),
    ]


# The entries are read in one pass with struct, in the layout of BatchEntry.
BATCH_ENTRY_FORMAT = "@NNiNN"
assert struct.calcsize(BATCH_ENTRY_FORMAT) == ctypes.sizeof(BatchEntry)


class Batch(ctypes.Structure):
    _fields_ = [
        ("words", ctypes.c_void_p),
        ("words_size", ctypes.c_size_t),
        ("entries", ctypes.c_void_p),
        ("count", ctypes.c_size_t),
        ("messages", ctypes.POINTER(Message)),
        ("message_count", ctypes.c_size_t),
    ]


def _is_trusted(path: str) -> bool:
    """True for a regular file that only root or this user can change, in a directory that
    only they can change: whoever can change either chooses the code every call runs."""
    try:
        for entry, regular in ((path, True), (os.path.dirname(path), False)):
            status = os.stat(entry)
            if status.st_uid not in (0, os.geteuid()) or status.st_mode & 0o022:
                return False
            if regular and not stat.S_ISREG(status.st_mode):
                return False
    except OSError:
        return False
    return True


def _loader_cache() -> list[str]:
    """Where the system loader's cache (ldconfig -p) puts the library."""
    for ldconfig in ("/sbin/ldconfig", "/usr/sbin/ldconfig"):
        if os.path.exists(ldconfig):
            break
    else:
        return []
    try:
        no_environment: dict[str, str] = {}
        listing = subprocess.run([ldconfig, "-p"], capture_output=True, text=True,
                                 env=no_environment, check=False).stdout
    except OSError:
        return []
    return [line.split(" => ", 1)[1].strip() for line in listing.splitlines()
            if line.strip().startswith(SONAME + " ") and " => " in line]


def _candidates() -> list[str]:
    # Absolute paths only, each in a trusted place: the path recorded at install time, then
    # what the loader would find by the bare name, less every place that depends on the current
    # directory (an empty or relative entry in LD_LIBRARY_PATH, as "$LD_LIBRARY_PATH:/x" leaves).
    recorded = _location.INSTALLED_LIBRARY
    found = [recorded] if recorded and os.path.isabs(recorded) else []
    search = os.environ.get("LD_LIBRARY_PATH", "").replace(";", ":").split(":")
    found += [os.path.join(entry, SONAME) for entry in search if os.path.isabs(entry)]
    found += _loader_cache()
    multiarch = sysconfig.get_config_var("MULTIARCH") or ""
    for directory in ("/lib", "/usr/lib"):
        if multiarch:
            found.append(os.path.join(directory, multiarch, SONAME))
        found.append(os.path.join(directory, SONAME))
    return [path for path in dict.fromkeys(found) if os.path.exists(path) and _is_trusted(path)]


def _load() -> ctypes.CDLL:
    problems = []
    for candidate in _candidates():
        try:
            return ctypes.CDLL(candidate)
        except OSError as error:
            problems.append(str(error))
    raise ImportError(
        f"vorlune: cannot load {SONAME} ({'; '.join(problems) or 'not found in a trusted place'}"
        "); it comes with `cmake --install` of Vorlune (see its README)"
    )


lib = _load()

_size = ctypes.c_size_t
_text = ctypes.c_char_p
_flag = ctypes.c_int16

lib.vorlune_speller_new_spell.restype = ctypes.c_void_p
lib.vorlune_speller_new_spell.argtypes = [_text, _size, _flag, _text, _size, _text, _size]
lib.vorlune_speller_new_cheque.restype = ctypes.c_void_p
lib.vorlune_speller_new_cheque.argtypes = [_flag, _text, _size]
lib.vorlune_speller_free.restype = None
lib.vorlune_speller_free.argtypes = [ctypes.c_void_p]
# vorlune_speller_convert(request, number), called once per number with the thread's reused
# Request. Its callers pass exactly typed objects (a pointer to Request, bytes), so it has no
# argtypes: checking and converting each argument would cost more than the conversion.
speller_convert = lib["vorlune_speller_convert"]
speller_convert.restype = ctypes.c_int

lib.vorlune_free.restype = None
lib.vorlune_free.argtypes = [ctypes.c_void_p]
lib.vorlune_double_text.restype = ctypes.c_int
lib.vorlune_double_text.argtypes = [ctypes.c_double, ctypes.c_char_p, _size,
                                    ctypes.POINTER(_size)]

lib.vorlune_messages_new.restype = ctypes.c_void_p
lib.vorlune_messages_new.argtypes = []
lib.vorlune_messages_free.restype = None
lib.vorlune_messages_free.argtypes = [ctypes.c_void_p]
lib.vorlune_messages_clear.restype = None
lib.vorlune_messages_clear.argtypes = [ctypes.c_void_p]
lib.vorlune_messages_count.restype = _size
lib.vorlune_messages_count.argtypes = [ctypes.c_void_p]
lib.vorlune_messages_get.restype = ctypes.POINTER(Message)
lib.vorlune_messages_get.argtypes = [ctypes.c_void_p, _size]

lib.vorlune_spell_batch.restype = ctypes.c_int
lib.vorlune_spell_batch.argtypes = [ctypes.c_char_p, ctypes.POINTER(_size), _size, _text, _size,
                                    _flag, _text, _size, _text, _size,
                                    ctypes.POINTER(ctypes.POINTER(Batch))]
lib.vorlune_cheque_batch.restype = ctypes.c_int
lib.vorlune_cheque_batch.argtypes = [ctypes.c_char_p, ctypes.POINTER(_size), _size, _flag,
                                     _text, _size, ctypes.POINTER(ctypes.POINTER(Batch))]
lib.vorlune_batch_free.restype = None
lib.vorlune_batch_free.argtypes = [ctypes.POINTER(Batch)]
