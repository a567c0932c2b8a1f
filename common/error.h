// The error record: numbered failures raised by the shared conversions and caught by each
// converter procedure's own trap.
#pragma once

#include <cstdint>
#include <exception>

#include "vorlune/types.h"

namespace vorlune {

// Error numbers the converters rely on, with the descriptions callers see in reports.
enum ErrorNumber : std::int32_t {
  kInvalidArgument = 5,      // "Invalid procedure call or argument"
  kOverflow = 6,             // "Overflow"
  kOutOfMemory = 7,          // "Out of memory"
  kSubscriptOutOfRange = 9,  // "Subscript out of range"
  kDivisionByZero = 11,      // "Division by zero"
  kTypeMismatch = 13,        // "Type mismatch"
  kInternalError = 51,       // "Internal error" (a failure that is none of the above)
};

// The description text of an error number; "Application-defined or object-defined error"
// for a number this table does not know.
TextView ErrorDescription(std::int32_t number) noexcept;

// A raised failure. Thrown only on failure paths; success paths never throw.
class AutomationError : public std::exception {
 public:
  explicit AutomationError(std::int32_t number) noexcept : number_(number) {}
  std::int32_t number() const noexcept { return number_; }
  const char* what() const noexcept override;

 private:
  std::int32_t number_;
};

[[noreturn]] void RaiseError(std::int32_t number);

// What a trap reads from the failure it caught.
struct ErrorRecord {
  std::int32_t number;
  TextView description;
};

// Call only inside a catch block: the record of the exception being handled. An
// AutomationError gives its number, std::bad_alloc gives 7, anything else 51 (also a call
// outside any catch block).
ErrorRecord CurrentErrorRecord() noexcept;

}  // namespace vorlune
