"""What a conversion returns."""


import enum
from typing import List, NamedTuple, Optional


class Status(str, enum.Enum):
    """How a conversion went; the values are the "status" of `vorlune --json`."""

    OK = "ok"
    """Words, and no message box."""
    MESSAGE = "message"
    """At least one message box was shown (see Result.messages); text may be None."""
    TOO_BIG = "too-big"
    """spell refused a value above 922337203685476: text is "Number to big to calculate"."""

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
    """The outcome of one conversion.

    text      the words, every space kept; None for spell's empty variant (the number could
              not be converted at all); cheque always gives a str, possibly "".
    status    Status.OK, Status.MESSAGE or Status.TOO_BIG.
    messages  the message boxes shown, in order, as Message(text, title, icon).
    """

    text: Optional[str]
    status: Status
    messages: List[Message]
