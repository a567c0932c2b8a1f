// The WebAssembly build's exact scientific form against the C library's printf, which is
// correctly rounded: random doubles of every magnitude, amounts as they come, whole numbers
// about 2^53, and the ties and carries by name. Prints what differs; exits 1 if anything does.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "common/charconv_wasm.h"

namespace {

long checked = 0;
long exact = 0;
long differing = 0;

void Check(double value, int precision) {
  char fast[32];
  char reference[600];
  const int fast_length = vorlune::wasm::ScientificExact(fast, value, precision);
  const int length = std::snprintf(reference, sizeof reference, "%.*e", precision, value);
  ++checked;
  if (fast_length == 0) return;  // printf's own case
  ++exact;
  if (fast_length != length ||
      std::memcmp(fast, reference, static_cast<std::size_t>(length)) != 0) {
    if (differing++ < 10)
      std::printf("%.17g %%.%de: %.*s, printf %s\n", value, precision, fast_length, fast,
                  reference);
  }
}

}  // namespace

int main() {
  std::mt19937_64 random(20240229);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) Check(any, 14);
    const double scaled =
        std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 140) - 110);
    Check(scaled, 14);
    Check(-scaled, 14);
    const double amount = static_cast<double>(random() % 100000000000000) / 100;
    Check(amount, 14);
    Check(amount, static_cast<int>(random() % 18));
    const double whole = static_cast<double>(random() % 9007199254740992);
    Check(whole, 14);
    Check(whole, 15);
  }
  // Ties at the 15th digit, the carry into a new power of ten, the ends of the range.
  for (double value :
       {1000000000000005.0, 1000000000000015.0, 999999999999999.5, 9.999999999999995e14, 0.5, 1.0,
        2.5, 0.1, 0.3, 1e-5, 1e15, 1e22, 1e23, 5e-324, 1.7976931348623157e308}) {
    for (int precision = 0; precision <= 17; ++precision) Check(value, precision);
  }
  std::printf("%ld forms, %ld by the exact path, %ld differ\n", checked, exact, differing);
  return differing == 0 && exact > checked / 2 ? 0 : 1;
}
