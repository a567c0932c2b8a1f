// The fixed-seed inputs every contender is measured on, made once before any timing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorlune::bench {

// One kind of input: the same numbers as UTF-16 text (for the converters and the component),
// as UTF-8 text (for libnumbertext and the command line) and as the value they denote (for
// ICU, which is handed the number itself). The texts are stored back to back in one buffer
// each, as a batch job would hold its column.
class Workload {
 public:
  // A number's value: whole numbers as an integer, the others as the nearest double; an
  // amount also as its whole units and cents, the two integers a currency speller takes.
  struct Value {
    bool is_whole;
    std::int64_t whole;
    double real;
    std::int64_t units = 0;
    std::int64_t cents = 0;
  };

  Workload(std::string name, std::string description) noexcept;

  // Appends one number; `text` is plain ASCII (digits and at most one ".").
  void Add(std::string_view text, Value value);

  const std::string& name() const noexcept { return name_; }
  const std::string& description() const noexcept { return description_; }
  std::size_t size() const noexcept { return values_.size(); }

  // Inline: the timed loops call these once per call of a contender.
  std::u16string_view utf16(std::size_t index) const noexcept {
    return std::u16string_view(utf16_pool_.data() + offsets_[index], length(index));
  }
  std::string_view utf8(std::size_t index) const noexcept {
    return std::string_view(utf8_pool_.data() + offsets_[index], length(index));
  }
  const Value& value(std::size_t index) const noexcept { return values_[index]; }

 private:
  std::size_t length(std::size_t index) const noexcept {
    return offsets_[index + 1] - offsets_[index];
  }

  std::string name_;
  std::string description_;
  std::u16string utf16_pool_;
  std::string utf8_pool_;
  // Where each text starts in both pools (ASCII keeps them equal), then where the last ends.
  std::vector<std::uint32_t> offsets_{0};
  std::vector<Value> values_;
};

// The four workloads, each of `count` numbers, from one fixed seed (the same numbers on every
// run and every machine with the same standard library):
//   amounts    cheque-like amounts with two decimals, log-uniform from 0.01 to 10^12 (half of
//              them $100,000 or more: long words, the hard case);
//   payments   everyday amounts with two decimals, log-uniform from $1 to $100,000;
//   whole      whole numbers from 0 to 922337203685476, log-uniform (of the value plus one);
//   fractions  numbers with one to four decimals, equally often, the last decimal never 0
//              (so the text has exactly that many places), whole part log-uniform below 10^6.
Workload MakeAmounts(std::size_t count);
Workload MakePayments(std::size_t count);
Workload MakeWholeNumbers(std::size_t count);
Workload MakeFractions(std::size_t count);

}  // namespace vorlune::bench
