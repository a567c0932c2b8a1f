// What the version-2 tests share: a sink that keeps every message box, the exact reports, and a
// readable form of texts for traces.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/box_recorder.h"
#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"

namespace vorlune::test_support {

// The boxes a failure in a private procedure shows: its own line, the number and the
// description, titled "Unknown Error".
inline const ShownBox kNumberToWordMismatch = {
    u"An unknown error occured in Function NumberToWord.\r\rThe error number is: 13\r"
    u"Description: Type mismatch",
    u"Unknown Error", 16};
inline const ShownBox kAddTMBTOutOfRange = {
    u"An unknown error occured in Function AddTMBT.\r\rThe error number is: 9\r"
    u"Description: Subscript out of range",
    u"Unknown Error", 16};
inline const ShownBox kDoNumberOverflow = {
    u"An unknown error occured in Function DoNumber.\r\rThe error number is: 6\r"
    u"Description: Overflow",
    u"Unknown Error", 16};
inline const ShownBox kDoDecimalOverflow = {
    u"An unknown error occured in Function DoDecimal.\r\rThe error number is: 6\r"
    u"Description: Overflow",
    u"Unknown Error", 16};
// fchange's own reports: the invalid-number box, and the general one titled with a full stop.
inline const ShownBox kInvalidNumber = {
    u"Unable to evaluate number.  Make sure you have typed in a valid number.", u"Error.", 16};
inline const ShownBox kFchangeOutOfRange = {
    u"An unknown error occured in Function fchange.\r\rThe error number is: 9\r"
    u"Description: Subscript out of range",
    u"Unknown Error.", 16};
inline const ShownBox kFchangeOverflow = {
    u"An unknown error occured in Function fchange.\r\rThe error number is: 6\r"
    u"Description: Overflow",
    u"Unknown Error.", 16};

}  // namespace vorlune::test_support
