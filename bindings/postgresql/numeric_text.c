/* The stored form of a numeric, after its varlena header: a 16-bit header, then base-10000
 * digits (int16, in the machine's byte order), the first of them weighing 10000^weight.
 *   short form, header 10sd dddd dwww wwww: s the sign, d the display scale (0 to 63),
 *     w the weight (7 bits, two's complement);
 *   long form, header 0sdd dddd dddd dddd: s the sign, d the display scale, then the weight
 *     as an int16;
 *   special, header 11xx 0000 0000 0000: 1100 NaN, 1101 +Infinity, 1111 -Infinity.
 * The text has the whole part without leading zeros ("0" when it is below one) and exactly
 * the display scale's digits after the point. */
#include "numeric_text.h"

#include <stdint.h>
#include <string.h>

enum {
  kFormMask = 0xC000,
  kShortForm = 0x8000,
  kSpecialForm = 0xC000,
  kNegativeLong = 0x4000,
  kNaN = 0xC000,
  kPlusInfinity = 0xD000,
  kMinusInfinity = 0xF000,
  kShortNegative = 0x2000,
  kShortScaleMask = 0x1F80,
  kShortScaleShift = 7,
  kShortWeightSign = 0x0040,
  kShortWeightMask = 0x003F,
  kLongScaleMask = 0x3FFF,
  kBase = 10000,
  kDigitsPerGroup = 4
};

static uint16_t Read16(const unsigned char* bytes) {
  uint16_t value;
  memcpy(&value, bytes, sizeof value);
  return value;
}

vorlune_pg_numeric_kind vorlune_pg_numeric_read(const unsigned char* payload, size_t size,
                                                vorlune_pg_numeric* n) {
  if (size < 2) return VORLUNE_PG_NUMERIC_OTHER;
  const uint16_t header = Read16(payload);
  size_t header_size = 2;
  switch (header & kFormMask) {
    case kSpecialForm:
      if (header == kNaN) return VORLUNE_PG_NUMERIC_NAN;
      if (header == kPlusInfinity || header == kMinusInfinity) return VORLUNE_PG_NUMERIC_INFINITE;
      return VORLUNE_PG_NUMERIC_OTHER;
    case kShortForm:
      n->negative = (header & kShortNegative) != 0;
      n->scale = (header & kShortScaleMask) >> kShortScaleShift;
      n->weight = (header & kShortWeightSign) ? (int)(header & kShortWeightMask) - 64
                                              : (int)(header & kShortWeightMask);
      break;
    default:
      if (size < 4) return VORLUNE_PG_NUMERIC_OTHER;
      n->negative = (header & kFormMask) == kNegativeLong;
      n->scale = header & kLongScaleMask;
      n->weight = (int16_t)Read16(payload + 2);
      header_size = 4;
      break;
  }
  /* Groups are written four digits at a time, so the room counts whole groups; sixteen fill
   * it. */
  const size_t count = (size - header_size) / 2;
  if (count > VORLUNE_PG_NUMERIC_TEXT_ROOM / kDigitsPerGroup || n->weight >= 16 ||
      n->scale > VORLUNE_PG_NUMERIC_TEXT_ROOM)
    return VORLUNE_PG_NUMERIC_OTHER;
  const int fraction_groups = (n->scale + kDigitsPerGroup - 1) / kDigitsPerGroup;
  const int room = n->negative + (n->weight < 0 ? 1 : kDigitsPerGroup * (n->weight + 1)) +
                   (n->scale > 0) + kDigitsPerGroup * fraction_groups;
  if (room > VORLUNE_PG_NUMERIC_TEXT_ROOM) return VORLUNE_PG_NUMERIC_OTHER;
  n->digits = payload + header_size;
  n->count = (int)count;
  return VORLUNE_PG_NUMERIC_FINITE;
}

/* A digit past the stored ones (or before them) is zero. */
static unsigned DigitAt(const vorlune_pg_numeric* n, int index) {
  return index >= 0 && index < n->count ? Read16(n->digits + 2 * index) : 0;
}

/* A stored digit of 10000 or more is no numeric's. */
static int Valid(unsigned digit) {
  return digit < kBase;
}

/* "00" to "99". */
static const char16_t kPairs[100][2] = {
#define VORLUNE_PAIRS(t)                                                                    \
  {u'0' + t, u'0'}, {u'0' + t, u'1'}, {u'0' + t, u'2'}, {u'0' + t, u'3'}, {u'0' + t, u'4'}, \
      {u'0' + t, u'5'}, {u'0' + t, u'6'}, {u'0' + t, u'7'}, {u'0' + t, u'8'}, {             \
    u'0' + t, u'9'                                                                          \
  }
    VORLUNE_PAIRS(0), VORLUNE_PAIRS(1), VORLUNE_PAIRS(2), VORLUNE_PAIRS(3),
    VORLUNE_PAIRS(4), VORLUNE_PAIRS(5), VORLUNE_PAIRS(6), VORLUNE_PAIRS(7),
    VORLUNE_PAIRS(8), VORLUNE_PAIRS(9)
#undef VORLUNE_PAIRS
};

static char16_t* PutGroup(char16_t* out, unsigned digit) {
  memcpy(out, kPairs[digit / 100], sizeof kPairs[0]);
  memcpy(out + 2, kPairs[digit % 100], sizeof kPairs[0]);
  return out + kDigitsPerGroup;
}

/* The first group without its leading zeros, but at least its last digit. */
static char16_t* PutLeadingGroup(char16_t* out, unsigned digit) {
  if (digit >= 100) {
    if (digit >= 1000) return PutGroup(out, digit);
    *out++ = kPairs[digit / 100][1];
    memcpy(out, kPairs[digit % 100], sizeof kPairs[0]);
    return out + 2;
  }
  if (digit >= 10) {
    memcpy(out, kPairs[digit], sizeof kPairs[0]);
    return out + 2;
  }
  *out = kPairs[digit][1];
  return out + 1;
}

int vorlune_pg_numeric_text(const vorlune_pg_numeric* n, char16_t out[VORLUNE_PG_NUMERIC_TEXT_ROOM],
                            size_t* length) {
  char16_t* next = out;
  if (n->negative) *next++ = u'-';
  int index = 0;
  if (n->weight < 0) {
    *next++ = u'0';
    index = n->weight + 1;
  } else {
    const unsigned leading = DigitAt(n, 0);
    if (!Valid(leading)) return 0;
    next = PutLeadingGroup(next, leading);
    for (index = 1; index <= n->weight; ++index) {
      const unsigned digit = DigitAt(n, index);
      if (!Valid(digit)) return 0;
      next = PutGroup(next, digit);
    }
  }
  if (n->scale > 0) {
    *next++ = u'.';
    char16_t* const end = next + n->scale;
    for (int shown = 0; shown < n->scale; shown += kDigitsPerGroup, ++index) {
      const unsigned digit = DigitAt(n, index);
      if (!Valid(digit)) return 0;
      next = PutGroup(next, digit);
    }
    next = end;
  }
  *length = (size_t)(next - out);
  return 1;
}

int vorlune_pg_numeric_count(const vorlune_pg_numeric* n, uint64_t* ten_thousandths) {
  /* Whole groups of weight 0 to 2, then the one group of four places, of which the text shows
   * the scale's first. */
  static const unsigned kShownPlaces[] = {10000, 1000, 100, 10, 1};
  if (n->scale > kDigitsPerGroup || n->weight > 2) return 0;
  uint64_t count = 0;
  for (int index = 0; index <= n->weight + 1; ++index) {
    const unsigned digit = DigitAt(n, index);
    if (!Valid(digit)) return 0;
    count = count * kBase + digit;
  }
  const unsigned cut = kShownPlaces[n->scale];
  *ten_thousandths = count - count % cut;
  return 1;
}
