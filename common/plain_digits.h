// The number texts nearly every call reads, read inline ahead of the full reader: plain ASCII
// digits with an optional point and a short fraction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "vorlune/types.h"

namespace vorlune {

// 10^0 to 10^19, all that a uint64 holds.
inline constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                                 10ULL,
                                                 100ULL,
                                                 1000ULL,
                                                 10000ULL,
                                                 100000ULL,
                                                 1000000ULL,
                                                 10000000ULL,
                                                 100000000ULL,
                                                 1000000000ULL,
                                                 10000000000ULL,
                                                 100000000000ULL,
                                                 1000000000000ULL,
                                                 10000000000000ULL,
                                                 100000000000000ULL,
                                                 1000000000000000ULL,
                                                 10000000000000000ULL,
                                                 100000000000000000ULL,
                                                 1000000000000000000ULL,
                                                 10000000000000000000ULL};

// A text of either unit: UTF-16 or UTF-8, whose bytes from 0x80 are no digits either.
template <class Unit>
using UnitView = std::basic_string_view<Unit>;

// A plain text's integer digits and its fraction digits as numbers, the fraction in
// 10^-places, and the count of its integer digits, leading zeros included: that is known from
// the text's length alone, long before the value, so that a writer that goes by it learns its
// steps early.
struct PlainParts {
  std::uint64_t whole;
  std::uint64_t fraction;
  std::size_t digits;
};

namespace plain_detail {

// A unit's distance above '0', unsigned: a digit's is 0..9.
template <class Unit>
[[gnu::always_inline]] inline unsigned DigitOf(Unit unit) noexcept {
  return static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(unit)) - u'0';
}

// The reading one unit at a time, for every text and target the vector reading leaves.
template <class Unit>
[[gnu::always_inline]] inline std::optional<PlainParts> ReadByUnit(UnitView<Unit> text,
                                                                   int places) noexcept {
  const Unit* const units = text.data();
  const std::size_t size = text.size();
  // A count of more than 19 digits wraps the parts, harmlessly: the counts below refuse it.
  PlainParts parts{0, 0, 0};
  std::size_t i = 0;
  for (unsigned digit; i < size && (digit = DigitOf(units[i])) <= 9; ++i) {
    parts.whole = parts.whole * 10 + digit;
  }
  const std::size_t integer = i;  // the integer digits
  std::size_t fraction = 0;
  if (i != size) {
    if (units[i] != '.') return std::nullopt;
    for (unsigned digit; ++i < size && (digit = DigitOf(units[i])) <= 9;) {
      parts.fraction = parts.fraction * 10 + digit;
    }
    if (i != size) return std::nullopt;
    fraction = size - integer - 1;
  }
  const auto scale = static_cast<std::size_t>(places);
  // A text needs a digit in one of the parts.
  if (integer + fraction == 0 || fraction > scale || integer + scale > 19) return std::nullopt;
  parts.fraction *= kPowersOfTen[scale - fraction];
  parts.digits = integer;
  return parts;
}

#if defined(__SSE2__)

// The vector reading takes 4 to 16 units: the first and the last eight (four below eight
// units) are loaded whole and their units checked and weighed in vector lanes, so no step
// depends on the length and nothing past the text is read. Bytes are widened to 16-bit lanes
// as they are loaded, so that both units share everything after the loads.
inline constexpr std::size_t kShortestForVectors = 4;
inline constexpr std::size_t kLongestForVectors = 16;

// What a text of `size` units with its '.' at a fixed distance from the end needs, for each
// size: the lanes of the first and of the last vector that hold integer or fraction digits
// of their own (a unit both vectors hold counts in one of them), and the weight of the first
// vector's digits. Lane j of the first vector holds unit j - 8 + loaded, lane j of the last
// unit size - 8 + j, where `loaded` is 8 units or 4 (in the upper half: no row takes the
// lower one). A row fills 64 bytes, so that finding it takes one shift.
struct alignas(64) LaneRow {
  std::uint16_t first[8];
  std::uint16_t last[8];
  std::uint64_t first_weight;
};

// The rows for a '.' before the last `fraction` units, or none when `fraction` is negative.
template <int fraction>
consteval auto MakeLaneRows() {
  constexpr std::size_t kRows = kLongestForVectors - kShortestForVectors + 1;
  std::array<LaneRow, kRows> rows{};
  for (std::size_t size = kShortestForVectors; size <= kLongestForVectors; ++size) {
    const int loaded = size >= 8 ? 8 : 4;
    const auto units = static_cast<int>(size);
    const int point = fraction < 0 ? units : units - 1 - fraction;
    LaneRow& row = rows[size - kShortestForVectors];
    for (int j = 0; j < 8; ++j) {
      const int first_unit = j - 8 + loaded;
      const int last_unit = units - 8 + j;
      row.first[j] = first_unit >= 0 && first_unit < point ? 0xFFFF : 0;
      row.last[j] = last_unit != point && (last_unit >= loaded || last_unit > point) ? 0xFFFF : 0;
    }
    row.first_weight = kPowersOfTen[size - static_cast<std::size_t>(loaded)];
  }
  return rows;
}
template <int fraction>
inline constexpr auto kLaneRows = MakeLaneRows<fraction>();

// The inverse of an odd number modulo 2^64: a multiple of 10^k shifted right by k and
// multiplied by the inverse of 5^k is that multiple divided by 10^k, exactly.
constexpr std::uint64_t InverseModulo64(std::uint64_t odd) {
  std::uint64_t inverse = odd;  // right in the lowest 3 bits; each step doubles them
  for (int step = 0; step < 5; ++step) inverse *= 2 - odd * inverse;
  return inverse;
}

// The first and the last eight units of a text of 8 to 16 units, or, below that, the first
// and the last four in the upper halves, one unit to a 16-bit lane.
struct Ends {
  __m128i first;
  __m128i last;
};
template <class Unit>
[[gnu::always_inline]] inline Ends LoadEnds(const Unit* units, std::size_t size) noexcept {
  if constexpr (sizeof(Unit) == 2) {
    if (size >= 8) {
      return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(units)),
              _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + size - 8))};
    }
    const auto upper = [](const Unit* four) {
      return _mm_castpd_si128(
          _mm_loadh_pd(_mm_setzero_pd(), reinterpret_cast<const double*>(four)));
    };
    return {upper(units), upper(units + size - 4)};
  } else {
    const __m128i zero = _mm_setzero_si128();
    if (size >= 8) {
      const auto eight = [zero](const Unit* bytes) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)), zero);
      };
      return {eight(units), eight(units + size - 8)};
    }
    const auto upper = [zero](const Unit* bytes) {
      std::int32_t four;
      std::memcpy(&four, bytes, sizeof four);
      return _mm_unpacklo_epi64(zero, _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero));
    };
    return {upper(units), upper(units + size - 4)};
  }
}

// A text of 4 to 16 units whose '.' stands before its last `fraction` units (0 to 4), or
// that has none (`fraction` negative); nullopt when it is not that. The caller checks the '.'.
template <int fraction, class Unit>
[[gnu::always_inline]] inline std::optional<PlainParts> ReadShape(UnitView<Unit> text,
                                                                  int places) noexcept {
  static_assert(fraction <= 4);
  const Unit* const units = text.data();
  const std::size_t size = text.size();
  // The units from the '.' on, and the digits among them.
  static constexpr auto kAfterInteger = static_cast<std::size_t>(fraction < 0 ? 0 : fraction + 1);
  static constexpr auto kFraction = static_cast<std::size_t>(fraction < 0 ? 0 : fraction);
  const auto scale = static_cast<std::size_t>(places);
  if (kFraction > scale || size - kAfterInteger + scale > 19) return std::nullopt;
  // Below eight units the rows leave the lower halves out.
  const auto [first, last] = LoadEnds(units, size);
  const __m128i digit_zero = _mm_set1_epi16(u'0');
  const LaneRow& row = kLaneRows<fraction>[size - kShortestForVectors];
  const __m128i first_digits =
      _mm_and_si128(_mm_sub_epi16(first, digit_zero),
                    _mm_load_si128(reinterpret_cast<const __m128i*>(row.first)));
  const __m128i last_digits = _mm_and_si128(
      _mm_sub_epi16(last, digit_zero), _mm_load_si128(reinterpret_cast<const __m128i*>(row.last)));
  // A lane holds a digit when it is 0..9: packed into bytes, saturating, and raised by 0x76,
  // saturating, it keeps its top bit clear. The lanes left out hold 0.
  const __m128i bytes =
      _mm_adds_epu8(_mm_packs_epi16(first_digits, last_digits), _mm_set1_epi8(0x76));
  if (_mm_movemask_epi8(bytes) != 0) return std::nullopt;
  // Each multiply-add weighs neighbouring lanes and adds them: by 10 and 1 into pairs, by 100
  // and 1 into fours, by 10^4 and 1 into the first vector's and the last vector's eight
  // digits as two numbers. The last pair holds the digits after the '.' when there are one or
  // two, the last four when there are three or four: either is read there and weighed 0 after
  // it, so that the eights hold the integer digits alone.
  constexpr short kLastPairWeight = fraction == 1 || fraction == 2 ? 0 : 1;
  constexpr short kLastFourWeight = fraction == 3 || fraction == 4 ? 0 : 1;
  // A fraction in the last pair is scaled to `places` there too, while that stays in 16 bits.
  const std::uint64_t fraction_scale = kPowersOfTen[scale - kFraction];
  const bool scaled_in_pair = (kFraction == 1 || kFraction == 2) && fraction_scale <= 100;
  const auto pair_scale = static_cast<short>(scaled_in_pair ? fraction_scale : 1);
  const __m128i last_weights =
      _mm_set_epi16(pair_scale, static_cast<short>(10 * pair_scale), 1, 10, 1, 10, 1, 10);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(first_digits, _mm_set1_epi32(0x0001000A)),
                                        _mm_madd_epi16(last_digits, last_weights));
  const __m128i fours =
      _mm_madd_epi16(pairs, _mm_set_epi16(kLastPairWeight, 100, 1, 100, 1, 100, 1, 100));
  const __m128i eights = _mm_madd_epi16(
      _mm_packs_epi32(fours, fours),
      _mm_set_epi16(kLastFourWeight, 10000, 1, 10000, kLastFourWeight, 10000, 1, 10000));
  const auto head = static_cast<std::uint32_t>(_mm_cvtsi128_si32(eights));
  const auto tail = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(eights, 1)));
  // The integer digits followed by a zero for each unit after them.
  const std::uint64_t shifted = head * row.first_weight + tail;
  static constexpr std::uint64_t kInverse =
      InverseModulo64(kPowersOfTen[kAfterInteger] >> kAfterInteger);
  std::uint64_t fraction_value = 0;
  if constexpr (kFraction >= 3) {
    fraction_value = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(fours, 3)));
  } else if constexpr (kFraction >= 1) {
    fraction_value = static_cast<std::uint64_t>(_mm_extract_epi16(pairs, 7));
  }
  return PlainParts{(shifted >> kAfterInteger) * kInverse,
                    scaled_in_pair ? fraction_value : fraction_value * fraction_scale,
                    size - kAfterInteger};
}

// What ReadLeft gives for a text it refuses: no whole part reaches it.
inline constexpr std::uint64_t kRefused = ~std::uint64_t{0};

// The texts the inline reading leaves, out of line so that its callers stay small; a refused
// text comes back as kRefused, so that no optional's flag is added. In vector lanes when
// the text's '.' stands before 0, 1, 3 or 4 digits, or when it is all digits; else, or when
// that reading refuses a run of digits, unit by unit.
template <class Unit>
[[gnu::noinline]] inline PlainParts ReadLeft(UnitView<Unit> text, int places) noexcept {
  const auto or_refused = [](const std::optional<PlainParts>& parts) {
    return parts.value_or(PlainParts{kRefused, 0, 0});
  };
  const std::size_t size = text.size();
  if (size - kShortestForVectors <= kLongestForVectors - kShortestForVectors) {
    if (text[size - 1] == '.') return or_refused(ReadShape<0, Unit>(text, places));
    if (text[size - 2] == '.') return or_refused(ReadShape<1, Unit>(text, places));
    if (text[size - 4] == '.') return or_refused(ReadShape<3, Unit>(text, places));
    if (size > 4 && text[size - 5] == '.') return or_refused(ReadShape<4, Unit>(text, places));
    if (const std::optional<PlainParts> parts = ReadShape<-1, Unit>(text, places)) return *parts;
  }
  return or_refused(ReadByUnit<Unit>(text, places));
}

#endif

// What ReadPlainParts does, for either unit.
template <class Unit>
[[gnu::always_inline]] inline std::optional<PlainParts> ReadPlain(UnitView<Unit> text,
                                                                  int places) noexcept {
#if defined(__SSE2__)
  const std::size_t size = text.size();
  if (size - kShortestForVectors <= kLongestForVectors - kShortestForVectors) {
    // A cheque's amount: digits, then '.' and two digits.
    if (text[size - 3] == '.') return ReadShape<2, Unit>(text, places);
  }
  const PlainParts parts = ReadLeft<Unit>(text, places);
  if (parts.whole == kRefused) return std::nullopt;
  return parts;
#else
  return ReadByUnit<Unit>(text, places);
#endif
}

}  // namespace plain_detail

// ASCII digits with at most one '.', at most `places` digits after it and at most
// 19 - places before it (`places` 0..19): its parts, exact, with whole * 10^places + fraction
// below 10^19, no rounding. nullopt for every other text (blanks, a sign, grouping, an
// exponent, more digits), which the full reader decides. In UTF-16 units or in UTF-8 bytes.
[[gnu::always_inline]] inline std::optional<PlainParts> ReadPlainParts(TextView text,
                                                                       int places) noexcept {
  return plain_detail::ReadPlain<char16_t>(text, places);
}
[[gnu::always_inline]] inline std::optional<PlainParts> ReadPlainParts(std::string_view text,
                                                                       int places) noexcept {
  return plain_detail::ReadPlain<char>(text, places);
}

// The same text read as the value times 10^places.
[[gnu::always_inline]] inline std::optional<std::uint64_t> ReadPlainMagnitude(TextView text,
                                                                              int places) noexcept {
  const std::optional<PlainParts> parts = ReadPlainParts(text, places);
  if (!parts) return std::nullopt;
  return parts->whole * kPowersOfTen[static_cast<std::size_t>(places)] + parts->fraction;
}

}  // namespace vorlune
