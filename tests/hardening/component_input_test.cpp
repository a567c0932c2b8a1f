// Bad text through the component libraries' early-bound methods, as a C client passes it in
// BSTRs: NULs inside, lone surrogates, megabytes. Each call gives what the C++ class gives,
// result and message boxes alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hardening_support.h"
#include "tests/platform/registry_sandbox.h"
#include "vorlune/component.h"

namespace vorlune::hardening {
namespace {

using test_support::Outcome;
using test_support::Printable;
using test_support::ShownBox;
using test_support::Speller1;
using test_support::Speller2;

using namespace std::string_view_literals;

// Collects the boxes the component libraries show.
void Record(void* context, const VorMessage* message) {
  // The context is the vector given to VorSetMessageSink. Texts are copied by their stated length,
  // so a NUL inside one does not cut it short.
  static_cast<std::vector<ShownBox>*>(context)->push_back(
      {Text(message->text, message->text_length), Text(message->title, message->title_length),
       message->icon});
}

class ComponentInput : public testing::Test {
 protected:
  // Registration has to come first, as CoCreateInstance finds the libraries by class ID through
  // it. A failed assertion here ends the test before its body runs.
  void SetUp() override {
    for (const char* library : {VORLUNE_TEST_SERVER_V2, VORLUNE_TEST_SERVER_V1}) {
      ASSERT_EQ(VorRegisterLibrary(library), S_OK) << VorGetLastErrorText();
    }
    VorSetMessageSink(Record, &boxes_);
    ASSERT_EQ(CoCreateInstance(&CLSID_Tallyspeak2, nullptr, CLSCTX_INPROC_SERVER, &IID__Tallyspeak2,
                               reinterpret_cast<void**>(&version2_)),
              S_OK);
    ASSERT_EQ(CoCreateInstance(&CLSID_Tallyspeak1, nullptr, CLSCTX_INPROC_SERVER, &IID__Tallyspeak1,
                               reinterpret_cast<void**>(&version1_)),
              S_OK);
  }
  // Runs even when SetUp stopped halfway, hence the null checks. The objects are released before
  // unused libraries are freed, since a library with live objects stays loaded. Clearing the sink
  // keeps it from pointing at boxes_ once the fixture is gone.
  void TearDown() override {
    if (version2_ != nullptr) version2_->lpVtbl->Release(version2_);
    if (version1_ != nullptr) version1_->lpVtbl->Release(version1_);
    VorSetMessageSink(nullptr, nullptr);
    CoFreeUnusedLibraries();
  }

  // Makes one version 2 call and gathers its result and boxes in the form the C++ speller returns,
  // so the two can be compared directly.
  Outcome Call2(TextView number, TextView word) {
    // The length is passed explicitly; SysAllocString would stop at the first NUL and lose what
    // the row is about.
    BSTR sStrNum = SysAllocStringLen(number.data(), static_cast<UINT>(number.size()));
    BSTR strCurrencyType = SysAllocStringLen(word.data(), static_cast<UINT>(word.size()));
    VARIANT result;
    EXPECT_EQ(version2_->lpVtbl->fchange(version2_, sStrNum, nullptr, VARIANT_TRUE, strCurrencyType,
                                         nullptr, &result),
              S_OK);
    Outcome outcome;
    // A VARIANT that holds no string leaves the result as nullopt, which is how a version 2
    // refusal looks in an Outcome.
    if (result.vt == VT_BSTR) outcome.result = Text(result.bstrVal, SysStringLen(result.bstrVal));
    // Takes the boxes and leaves the list empty for the next call, which may be to the other
    // version.
    outcome.boxes = std::exchange(boxes_, {});
    // Frees the result string, so it must follow the copy into the outcome.
    VariantClear(&result);
    SysFreeString(sStrNum);
    SysFreeString(strCurrencyType);
    return outcome;
  }

  // Version 1 returns a plain BSTR, so there is always a text, empty when refused. It belongs to
  // the caller and is freed here once copied.
  Outcome Call1(TextView number, TextView word) {
    BSTR sNumber = SysAllocStringLen(number.data(), static_cast<UINT>(number.size()));
    BSTR sCurrency = SysAllocStringLen(word.data(), static_cast<UINT>(word.size()));
    BSTR result = nullptr;
    EXPECT_EQ(version1_->lpVtbl->fChange(version1_, sNumber, VARIANT_TRUE, sCurrency, &result),
              S_OK);
    Outcome outcome{Text(result, SysStringLen(result)), std::exchange(boxes_, {})};
    SysFreeString(result);
    SysFreeString(sNumber);
    SysFreeString(sCurrency);
    return outcome;
  }

  // Constructed before SetUp registers the libraries and destroyed after TearDown.
  test_support::RegistrySandbox sandbox_;
  std::vector<ShownBox> boxes_;
  _Tallyspeak2* version2_ = nullptr;
  _Tallyspeak1* version1_ = nullptr;
};

TEST_F(ComponentInput, BadTextInBstrsGetsWhatTheClassesGive) {
  // 4 << 20 = 4,194,304 digits, used once as a number and once as a currency word.
  const Text megabytes(4 << 20, u'7');
  struct Row {
    const char* kind;
    Text number;
    Text word;
  };
  const Row rows[] = {
      {"NUL inside the number", Text(u"5\0"sv), u""},
      {"NUL inside the word", u"3", Text(u"Eu\0ro"sv)},
      {"lone surrogate in the number", u"5\xD800", u""},
      {"lone surrogate in the word", u"3", u"\xDC00"},
      {"megabytes of digits", megabytes, u""},
      {"megabytes of word", u"3", megabytes},
      {"the empty text", u"", u""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.kind) + ": " + Printable(row.number) + " " + Printable(row.word));
    Speller2 spell2;
    Speller1 spell1;
    // The expected value is computed, not written out: the C++ class gets the same arguments. It
    // receives an empty case word where the component receives null, so the two must mean the
    // same.
    EXPECT_EQ(Call2(row.number, row.word), spell2(row.number, u"", kTrue, row.word));
    EXPECT_EQ(Call1(row.number, row.word), spell1(row.number, kTrue, row.word));
  }
}

}  // namespace
}  // namespace vorlune::hardening
