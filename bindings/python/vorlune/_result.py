"""What a conversion returns."""

import enum
from typing import NamedTuple, Optional, Tuple


class Status(str, enum.Enum):
    """How a conversion went. The values are the "status" member of `vorlune --json`, and each
    member equals its value (Status.OK == "ok").

    OK        "ok": words, and no message box.
    MESSAGE   "message": at least one message box was shown (see Result.messages); the text
              may be None (spell's empty variant).
    TOO_BIG   "too-big": spell refused a value above 922337203685476; the text is
              "Number to big to calculate".
    """

    OK = "ok"
    MESSAGE = "message"
    TOO_BIG = "too-big"

    def __str__(self) -> str:
        return self.value


class Message(NamedTuple):
    """A message box the legacy component would have shown: its text, title and icon.

    Line breaks in the text are single carriage returns ("\\r"), as the component wrote them.
    The icon is 16 (critical) for spell and 64 (information) for cheque.
    """

    text: str
    title: str
    icon: int


class Result(NamedTuple):
    """The outcome of one conversion, an immutable value.

    text      the words, every space kept; None for spell's empty variant (the number could
              not be converted at all); cheque always gives a str, possibly "".
    status    Status.OK, Status.MESSAGE or Status.TOO_BIG ("ok", "message", "too-big").
    messages  the message boxes shown, in order, as a tuple of Message(text, title, icon).
    """

    text: Optional[str]
    status: Status
    messages: Tuple[Message, ...]
