/*
 * Maps error numbers to fixed texts and turns the exception being handled into an ErrorRecord.
 * Both forms of a text come from one table through Find, so what() and a record's description
 * agree. RaiseError throws the number that CurrentErrorRecord later reads back in a catch block.
 */
#include "common/error.h"

#include <exception>
#include <new>

namespace vorlune {
namespace {

struct Description {
  std::int32_t number;
  const char16_t* text;
  const char* ascii;  // the same words for what()
};

// The platform's own wording; reports show these texts to the user.
constexpr Description kDescriptions[] = {
    {kInvalidArgument, u"Invalid procedure call or argument", "Invalid procedure call or argument"},
    {kOverflow, u"Overflow", "Overflow"},
    {kOutOfMemory, u"Out of memory", "Out of memory"},
    {kSubscriptOutOfRange, u"Subscript out of range", "Subscript out of range"},
    {kDivisionByZero, u"Division by zero", "Division by zero"},
    {kTypeMismatch, u"Type mismatch", "Type mismatch"},
    {kInternalError, u"Internal error", "Internal error"},
};

// Find's callers take only the texts, so this 0 never replaces the unknown number in a record.
constexpr Description kUnknown = {0, u"Application-defined or object-defined error",
                                  "Application-defined or object-defined error"};

// The reference is to a constant with static storage, so it outlives the call.
const Description& Find(std::int32_t number) noexcept {
  for (const Description& d : kDescriptions) {
    if (d.number == number) return d;
  }
  return kUnknown;
}

}  // namespace

TextView ErrorDescription(std::int32_t number) noexcept {
  return Find(number).text;
}

const char* AutomationError::what() const noexcept {
  return Find(number_).ascii;
}

void RaiseError(std::int32_t number) {
  throw AutomationError(number);
}

ErrorRecord CurrentErrorRecord() noexcept {
  std::int32_t number = kInternalError;
  // Outside a catch block there is nothing to rethrow; "throw;" would terminate.
  if (std::current_exception()) {
    // Rethrowing lets the handlers sort the exception by type; the last one catches the rest, so
    // nothing escapes this noexcept function.
    try {
      throw;
    } catch (const AutomationError& e) {
      number = e.number();
    } catch (const std::bad_alloc&) {
      number = kOutOfMemory;
    } catch (...) {
      number = kInternalError;
    }
  }
  return ErrorRecord{number, ErrorDescription(number)};
}

}  // namespace vorlune
