// Both converters over a few hundred thousand generated inputs (amounts, whole numbers,
// fractions, limits, grouping, exponents, signs, blanks and text that is not a number), in
// every form, against digests of the bytes, statuses and message boxes they gave before the
// converters' insides were rebuilt. Any change in any result, box or status changes a digest;
// the digest names the form and the kind of input, and the generator is deterministic, so a
// change can be found again by replaying that block.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/box_recorder.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune {
namespace {

using test_support::BoxRecorder;

// FNV-1a over 64 bits: enough to tell any change, and the same on every platform.
class Digest {
 public:
  void Add(TextView text) {
    Add(static_cast<std::uint64_t>(text.size()));
    for (const char16_t unit : text) Byte(unit & 0xFF), Byte(unit >> 8);
  }
  void Add(std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) Byte(static_cast<unsigned>(value >> shift) & 0xFF);
  }
  std::uint64_t value() const { return state_; }

 private:
  void Byte(unsigned byte) {
    state_ ^= byte;
    state_ *= 0x100000001b3u;
  }
  std::uint64_t state_ = 0xcbf29ce484222325u;
};

// Raw engine output only: the standard fixes mt19937_64's sequence, not its distributions'.
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : engine_(seed) {}
  std::uint64_t Below(std::uint64_t n) { return engine_() % n; }

  std::string Digits(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += static_cast<char>('0' + Below(10));
    return out;
  }
  // A whole number of 1 to `most` digits, rarely with leading zeros.
  std::string Whole(std::size_t most) {
    std::string out = Digits(1 + Below(most));
    if (out.size() > 1 && Below(8) != 0 && out[0] == '0') out[0] = '1';
    return out;
  }
  std::string Amount() {
    std::string out = Whole(16);
    const std::uint64_t places = Below(8);
    if (places == 7) return out + ".";
    if (places > 0) out += "." + Digits(places);
    return out;
  }
  std::string Grouped() {
    std::string out = Whole(3);
    const std::uint64_t groups = Below(6);
    for (std::uint64_t i = 0; i < groups; ++i) {
      // Mostly strict groups of three, sometimes a group of another size.
      out += "," + Digits(Below(10) == 0 ? Below(5) : 3);
    }
    if (Below(3) == 0) out += "." + Digits(1 + Below(4));
    return out;
  }
  std::string Exponent() {
    std::string out = Below(4) == 0 ? "." + Digits(1 + Below(3)) : Amount();
    out += Below(2) == 0 ? "e" : "E";
    const std::uint64_t sign = Below(3);
    if (sign == 1) out += "-";
    if (sign == 2) out += "+";
    return out + (Below(20) == 0 ? "" : Whole(3));
  }
  // Values at the edges of both converters' ranges, nudged by small amounts.
  std::string Edge() {
    static const char* const kEdges[] = {
        "922337203685476",
        "922337203685477",
        "922337203685477.5807",
        "922337203685477.5808",
        "922337203685476.0625",
        "922337203685476.06255",
        "999999999999999",
        "999999999999999.99",
        "999999999999999.995",
        "1000000000000000",
        "0.99999",
        "0.999995",
        "99.99995",
        "99.9999",
        "0.00005",
        "0.00015",
        "0.0001",
        "1.995",
        "1.996",
        "1.985",
        "0.005",
        "0.015",
        "0.125",
        "32767",
        "1.8e308",
        "1.7976931348623157e308",
        "1e-400",
        "0",
        "1",
        "100",
        "1000",
        "1000000",
        "1000001",
        "1000005",
        "0.1001",
        "12.34567",
        "-922337203685477.5808",
        "-922337203685477.5809",
        "-922337203685478",
        "-0",
        "-0.001",
        "-0.5",
        "-123",
        "-123456",
    };
    std::string out = kEdges[Below(std::size(kEdges))];
    if (Below(3) == 0) out += Digits(Below(3));
    return out;
  }
  // Text built from the characters a number may hold, and a few it may not.
  std::string Noise() {
    static const char kAlphabet[] = "0123456789012345678901234567890123456789.,,-+eE \tx";
    std::string out;
    const std::uint64_t length = Below(12);
    for (std::uint64_t i = 0; i < length; ++i) out += kAlphabet[Below(sizeof kAlphabet - 1)];
    return out;
  }
  // A number of some kind, with a sign and blanks now and then.
  std::string Number(int kind) {
    std::string out;
    switch (kind) {
      case 0:
        out = Amount();
        break;
      case 1:
        out = Whole(15);
        break;
      case 2:
        out = "0." + Digits(1 + Below(6));
        break;
      case 3:
        out = Grouped();
        break;
      case 4:
        out = Exponent();
        break;
      case 5:
        out = Edge();
        break;
      default:
        return Noise();
    }
    const std::uint64_t sign = Below(6);
    if (sign == 0) out = "-" + out;
    if (sign == 1) out = "+" + out;
    if (Below(12) == 0) out = " " + out;
    if (Below(12) == 0) out += Below(2) == 0 ? " " : "\t";
    return out;
  }

 private:
  std::mt19937_64 engine_;
};

constexpr int kKinds = 7;
constexpr int kInputsPerKind = 40000;

Text Widen(const std::string& ascii) {
  return Text(ascii.begin(), ascii.end());
}

void AddBoxes(Digest& digest, BoxRecorder& boxes) {
  digest.Add(boxes.boxes().size());
  for (const auto& box : boxes.Take()) {
    digest.Add(box.text);
    digest.Add(box.title);
    digest.Add(static_cast<std::uint64_t>(box.icon));
  }
}

void AddOutcome(Digest& digest, const Outcome& outcome) {
  digest.Add(static_cast<std::uint64_t>(outcome.status) * 2 + (outcome.message_shown ? 1 : 0));
}

struct Version2Form {
  const char* name;
  TextView letter_case;
  Flag currency;
  TextView major;
  TextView minor;
};

constexpr Version2Form kVersion2Forms[] = {
    {"plain", u"", kFalse, u"", u""},
    {"currency", u"", kTrue, u"", u""},
    {"upper currency", u"UPPER", kTrue, u"", u""},
    {"lower plain", u"Lower", kFalse, u"", u""},
    {"own words", u"upper", kTrue, u"Z\u0142oty", u"Penny"},
    {"flag one", u"title", 1, u"Pound", u""},
};

struct Version1Form {
  const char* name;
  Flag cheque;
  TextView currency;
};

constexpr Version1Form kVersion1Forms[] = {
    {"cheque", kTrue, u""},
    {"plain", kFalse, u""},
    {"euro", kTrue, u"Euro"},
};

// The digests of each form and kind of input, as the converters gave them when this sweep was
// written: rows are the forms in the order above, columns the kinds of Generator::Number.
constexpr std::uint64_t kVersion2Digests[std::size(kVersion2Forms)][kKinds] = {
#include "frozen_version2_digests.inc"
};
constexpr std::uint64_t kVersion1Digests[std::size(kVersion1Forms)][kKinds] = {
#include "frozen_version1_digests.inc"
};

std::vector<Text> Inputs(int kind) {
  Generator generator(0x5eed0000u + static_cast<std::uint64_t>(kind));
  std::vector<Text> inputs;
  inputs.reserve(kInputsPerKind);
  for (int i = 0; i < kInputsPerKind; ++i) inputs.push_back(Widen(generator.Number(kind)));
  return inputs;
}

TEST(FrozenOutputSweep, Version2GivesTheSameBytesAndBoxes) {
  BoxRecorder boxes;
  const v2::Tallyspeak speller(boxes.Sink());
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::vector<Text> inputs = Inputs(kind);
    for (std::size_t form = 0; form < std::size(kVersion2Forms); ++form) {
      const Version2Form& f = kVersion2Forms[form];
      Digest digest;
      for (const Text& input : inputs) {
        Outcome outcome;
        const Variant result =
            speller.fchange(input, f.letter_case, f.currency, f.major, f.minor, &outcome);
        digest.Add(input);
        digest.Add(result.is_empty() ? 1u : 0u);
        digest.Add(result.text());
        AddOutcome(digest, outcome);
        AddBoxes(digest, boxes);
      }
      EXPECT_EQ(digest.value(), kVersion2Digests[form][kind])
          << "version 2, form " << f.name << ", kind " << kind;
    }
  }
}

TEST(FrozenOutputSweep, Version1GivesTheSameBytesAndBoxes) {
  BoxRecorder boxes;
  v1::Tallyspeak speller(boxes.Sink());
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::vector<Text> inputs = Inputs(kind);
    for (std::size_t form = 0; form < std::size(kVersion1Forms); ++form) {
      const Version1Form& f = kVersion1Forms[form];
      Digest digest;
      for (const Text& input : inputs) {
        Outcome outcome;
        const Text result = speller.fChange(input, f.cheque, f.currency, &outcome);
        digest.Add(input);
        digest.Add(result);
        digest.Add(speller.sErrorMessage());
        AddOutcome(digest, outcome);
        AddBoxes(digest, boxes);
      }
      EXPECT_EQ(digest.value(), kVersion1Digests[form][kind])
          << "version 1, form " << f.name << ", kind " << kind;
    }
  }
}

}  // namespace
}  // namespace vorlune
