"""The calls into libvorlune-c: one number per call, or a batch per call."""

from __future__ import annotations

import ctypes
import itertools
import struct
import threading
from typing import Any, Callable, Iterable, List, Optional, Tuple

from . import _library
from ._result import Message, Result, Status

_lib = _library.lib
_INITIAL_CAPACITY = 512
# A thread keeps a buffer that grew for long words up to this size; words longer still go
# through a buffer of their own call, given back when it returns.
_KEPT_CAPACITY = 64 << 10


class _CallState:
    """What one thread reuses from call to call: the request block with its words buffer, and
    the list the boxes are collected in. `busy` while a call uses it: a call made meanwhile on
    the same thread (from a signal handler) takes a state of its own."""

    __slots__ = ("messages", "request", "request_pointer", "outcome", "buffer", "speller", "busy")

    def __init__(self) -> None:
        self.messages = ctypes.c_void_p(_lib.vorlune_messages_new())
        if not self.messages:
            raise MemoryError("vorlune: out of memory")
        self.request = _library.Request(messages=self.messages)
        self.request_pointer = ctypes.pointer(self.request)
        self.outcome = memoryview(self.request).cast("B")
        self.speller: Optional[Speller] = None
        self.busy = False
        self.resize(_INITIAL_CAPACITY)

    def resize(self, capacity: int) -> None:
        self.buffer = ctypes.create_string_buffer(capacity)
        self.request.output.buffer = ctypes.addressof(self.buffer)
        self.request.output.capacity = capacity

    def use(self, speller: "Speller") -> None:
        self.request.speller = speller.handle
        self.speller = speller  # kept alive while the request names it

    def take_messages(self) -> Tuple[Message, ...]:
        found = tuple(_message(_lib.vorlune_messages_get(self.messages, index).contents)
                      for index in range(_lib.vorlune_messages_count(self.messages)))
        _lib.vorlune_messages_clear(self.messages)
        return found

    def __del__(self) -> None:
        _lib.vorlune_messages_free(getattr(self, "messages", None))


_local = threading.local()


def _new_state() -> _CallState:
    state = _CallState()
    _local.state = state
    return state


def _message(message: _library.Message) -> Message:
    return Message(
        ctypes.string_at(message.text, message.text_size).decode("utf-8"),
        ctypes.string_at(message.title, message.title_size).decode("utf-8"),
        message.icon,
    )


def _raise_for(code: int, function: str) -> None:
    if code == _library.OUT_OF_MEMORY:
        raise MemoryError(f"vorlune: {function}: out of memory")
    raise RuntimeError(f"vorlune: {function} failed with code {code}")


class Speller:
    """Options read once into the library (a vorlune_speller), freed with the object."""

    __slots__ = ("handle",)

    def __init__(self, handle: Optional[int]) -> None:
        if not handle:
            raise MemoryError("vorlune: out of memory")
        self.handle = ctypes.c_void_p(handle)

    def __del__(self) -> None:
        _lib.vorlune_speller_free(getattr(self, "handle", None))


_OK = Status.OK
_MESSAGE = Status.MESSAGE
_TOO_BIG = Status.TOO_BIG
# Every result without boxes shares the one empty tuple: a program that keeps many results
# then holds one container a result, not two, for the garbage collector to visit.
_NO_MESSAGES: Tuple[Message, ...] = ()
_new_result = tuple.__new__
# size, status and message_count: the fields of Output from its fourth on.
_unpack_outcome = struct.Struct(_library.OUTCOME_FORMAT).unpack_from
_OUTCOME_OFFSET = _library.OUTCOME_OFFSET
_convert = _library.speller_convert


def convert(speller: Speller, number: bytes) -> Result:
    """One number through `speller`, into the calling thread's buffer."""
    try:
        state = _local.state
    except AttributeError:
        state = _new_state()
    if state.busy:  # re-entered from a signal handler: the interrupted call keeps its storage
        return _convert_in(_CallState(), speller, number)
    state.busy = True
    try:
        return _convert_in(state, speller, number)
    finally:
        state.busy = False


def _convert_in(state: _CallState, speller: Speller, number: bytes) -> Result:
    if state.speller is not speller:
        state.use(speller)
    state.request.number_size = len(number)
    code = _convert(state.request_pointer, number)
    if code:
        return _convert_again(code, number, state)
    return _read_result(state, state.buffer)


def _read_result(state: _CallState, buffer: Any) -> Result:
    # `buffer` is a ctypes char array, whose slices are bytes (typeshed calls them lists).
    size, status, message_count = _unpack_outcome(state.outcome, _OUTCOME_OFFSET)
    if status == _library.STATUS_TEXT and not message_count:
        return _new_result(Result, (buffer[:size].decode(), _OK, _NO_MESSAGES))
    text = None if status == _library.STATUS_EMPTY else buffer[:size].decode()
    if message_count:
        return _new_result(Result, (text, _MESSAGE, state.take_messages()))
    outcome = _TOO_BIG if status == _library.STATUS_TOO_BIG else _OK
    return _new_result(Result, (text, outcome, _NO_MESSAGES))


def _convert_again(code: int, number: bytes, state: _CallState) -> Result:
    """After a call that did not return OK: once more with room enough, or raise."""
    if code != _library.BUFFER_TOO_SMALL:
        _lib.vorlune_messages_clear(state.messages)
        _raise_for(code, "vorlune_speller_convert")
    needed = state.request.output.size
    _lib.vorlune_messages_clear(state.messages)
    if needed <= _KEPT_CAPACITY:
        state.resize(needed)
        code = _convert(state.request_pointer, number)
        buffer = state.buffer
    else:
        buffer = ctypes.create_string_buffer(needed)
        output = state.request.output
        output.buffer = ctypes.addressof(buffer)
        output.capacity = needed
        try:
            code = _convert(state.request_pointer, number)
        finally:
            output.buffer = ctypes.addressof(state.buffer)
            output.capacity = len(state.buffer)
    if code != _library.OK:
        _lib.vorlune_messages_clear(state.messages)
        _raise_for(code, "vorlune_speller_convert")
    return _read_result(state, buffer)


def batch_input(numbers: Iterable[object], to_bytes: Callable[[object], bytes]
                ) -> Tuple[bytes, "ctypes.Array[ctypes.c_size_t]", int]:
    """The numbers as one byte string and the array of their ends."""
    parts = [to_bytes(number) for number in numbers]
    ends = (ctypes.c_size_t * len(parts))(*itertools.accumulate(map(len, parts)))
    return b"".join(parts), ends, len(parts)


def read_batch(batch: _library.Batch) -> List[Result]:
    """Every entry of a batch as a Result, reading its arrays in one pass each."""
    raw_words = ctypes.string_at(batch.words, batch.words_size)
    words = raw_words.decode("utf-8")
    all_ascii = len(words) == len(raw_words)
    messages = tuple(_message(batch.messages[i]) for i in range(batch.message_count))
    entries = ctypes.string_at(batch.entries, batch.count * ctypes.sizeof(_library.BatchEntry))
    results: List[Result] = []
    append = results.append
    for start, size, status, first, count in struct.iter_unpack(
        _library.BATCH_ENTRY_FORMAT, entries
    ):
        if status == _library.STATUS_EMPTY:
            text: Optional[str] = None
        elif all_ascii:
            text = words[start : start + size]
        else:
            text = raw_words[start : start + size].decode("utf-8")
        if count:
            append(_new_result(Result, (text, _MESSAGE, messages[first : first + count])))
        else:
            outcome = _TOO_BIG if status == _library.STATUS_TOO_BIG else _OK
            append(_new_result(Result, (text, outcome, _NO_MESSAGES)))
    return results


def call_batch(invoke: Callable[["ctypes.Array[ctypes.c_size_t]", int, object], int],
               ends: "ctypes.Array[ctypes.c_size_t]",
               count: int, function: str) -> List[Result]:
    """Runs one batch call (`invoke(ends, count, batch_pointer)`) and reads every result."""
    if count == 0:
        return []
    batch = ctypes.POINTER(_library.Batch)()
    code = invoke(ends, count, ctypes.byref(batch))
    if code != _library.OK:
        _raise_for(code, function)
    try:
        return read_batch(batch.contents)
    finally:
        _lib.vorlune_batch_free(batch)

