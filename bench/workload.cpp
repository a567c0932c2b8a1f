// The workload generator. It uses its own arithmetic on a 64-bit Mersenne twister instead of
// the standard distributions, whose algorithms differ between standard libraries.
#include "workload.h"

#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>

namespace vorlune::bench {
namespace {

constexpr std::uint64_t kSeed = 20240229;

// A uniform double in [0, 1): the top 53 bits of the draw, scaled by 2^-53, are exact.
double Uniform01(std::mt19937_64& engine) {
  return static_cast<double>(engine() >> 11) * 0x1p-53;
}

// An integer v in [0, limit) whose v + 1 is log-uniform on [1, limit]: exp of a uniform
// exponent; the clamp guards the rounding of exp at the top end.
std::int64_t LogUniformBelow(std::mt19937_64& engine, std::int64_t limit) {
  const double exponent = Uniform01(engine) * std::log(static_cast<double>(limit));
  const auto value = static_cast<std::int64_t>(std::floor(std::exp(exponent))) - 1;
  return value < 0 ? 0 : (value >= limit ? limit - 1 : value);
}

std::string DigitsOf(std::uint64_t value) {
  return std::to_string(value);
}

// `value` written with exactly `places` digits, zeros in front.
std::string Padded(std::uint64_t value, int places) {
  std::string text = std::to_string(value);
  return std::string(static_cast<std::size_t>(places) - text.size(), '0') + text;
}

}  // namespace

Workload::Workload(std::string name, std::string description) noexcept
    : name_(std::move(name)), description_(std::move(description)) {}

void Workload::Add(std::string_view text, Value value) {
  utf8_pool_.append(text);
  utf16_pool_.append(text.begin(), text.end());
  offsets_.push_back(static_cast<std::uint32_t>(utf8_pool_.size()));
  values_.push_back(value);
}

Workload MakeAmounts(std::size_t count) {
  Workload workload("amounts", "cheque-like amounts, two decimals, log-uniform 0.01 .. 10^12");
  std::mt19937_64 engine(kSeed);
  // Drawn as a count of cents in [1, 10^14]: log-uniform cents are log-uniform amounts.
  constexpr std::int64_t kCentLimit = 100'000'000'000'000;
  for (std::size_t i = 0; i < count; ++i) {
    const auto cents = static_cast<std::uint64_t>(LogUniformBelow(engine, kCentLimit) + 1);
    const std::string text = DigitsOf(cents / 100) + "." + Padded(cents % 100, 2);
    workload.Add(
        text, {false, 0, static_cast<double>(cents) / 100.0, static_cast<std::int64_t>(cents / 100),
               static_cast<std::int64_t>(cents % 100)});
  }
  return workload;
}

Workload MakePayments(std::size_t count) {
  Workload workload("payments", "everyday amounts, two decimals, log-uniform $1 .. $100,000");
  std::mt19937_64 engine(kSeed + 3);
  // Drawn as a count of cents in [100, 10^7], log-uniform: exp of a uniform exponent.
  const double low = std::log(100.0);
  const double high = std::log(10'000'000.0);
  for (std::size_t i = 0; i < count; ++i) {
    const double exponent = low + Uniform01(engine) * (high - low);
    auto cents = static_cast<std::uint64_t>(std::floor(std::exp(exponent)));
    cents = cents < 100 ? 100 : (cents > 10'000'000 ? 10'000'000 : cents);
    const std::string text = DigitsOf(cents / 100) + "." + Padded(cents % 100, 2);
    workload.Add(
        text, {false, 0, static_cast<double>(cents) / 100.0, static_cast<std::int64_t>(cents / 100),
               static_cast<std::int64_t>(cents % 100)});
  }
  return workload;
}

Workload MakeWholeNumbers(std::size_t count) {
  Workload workload("whole", "whole numbers, log-uniform 0 .. 922337203685476");
  std::mt19937_64 engine(kSeed + 1);
  constexpr std::int64_t kLimit = 922'337'203'685'477;
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t value = LogUniformBelow(engine, kLimit);
    workload.Add(DigitsOf(static_cast<std::uint64_t>(value)),
                 {true, value, static_cast<double>(value)});
  }
  return workload;
}

Workload MakeFractions(std::size_t count) {
  Workload workload("fractions", "one to four decimals, whole part log-uniform below 10^6");
  std::mt19937_64 engine(kSeed + 2);
  constexpr std::int64_t kWholeLimit = 1'000'000;
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000};
  for (std::size_t i = 0; i < count; ++i) {
    const int places = 1 + static_cast<int>(engine() % 4);
    const std::uint64_t whole = static_cast<std::uint64_t>(LogUniformBelow(engine, kWholeLimit));
    // The fraction's digits before the last one, then a last digit of 1 to 9.
    const std::uint64_t leading = engine() % kScale[places - 1];
    const std::uint64_t fraction = leading * 10 + 1 + engine() % 9;
    const std::string text = DigitsOf(whole) + "." + Padded(fraction, places);
    // strtod rounds correctly: the double nearest to the decimal text.
    workload.Add(text, {false, 0, std::strtod(text.c_str(), nullptr)});
  }
  return workload;
}

}  // namespace vorlune::bench
