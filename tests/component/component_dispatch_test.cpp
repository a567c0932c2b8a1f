// Calls through the real component libraries, loaded by activation: names, late-bound argument
// handling, and early-bound, late-bound and C++ calls agreeing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "component_test_support.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::test_support {
namespace {

// Most tests here work by comparison: the plain C++ class computes the expected text and messages,
// then the same call goes through the activated object and must agree. The C++ class and the
// component both report to the fixture's message recorder, so it has to be emptied with Take()
// between the calls being compared. Late-bound calls go through InvokeMethod, through InvokeWith
// when arguments are written as Given values, or through InvokeNamed. An empty result variant is
// described as "(empty)", which keeps version 2's refusal distinct from an empty text.
std::u16string DescribeVariant(const Variant& value) {
  return value.is_empty() ? u"(empty)" : std::u16string(value.text());
}

// Members are destroyed in reverse order of declaration, so the interface pointers are released
// before the message recorder, the registered servers and the registry sandbox go away. Keep the
// pointers last when adding members.
class ComponentDispatch : public ::testing::Test {
 protected:
  // Each version is held through two pointers to one object: IDispatch for late-bound calls and
  // the version's own interface for early-bound ones. A fatal failure here keeps the test body
  // from running.
  void SetUp() override {
    Activate(&CLSID_Tallyspeak2, version2_);
    Activate(&CLSID_Tallyspeak1, version1_);
    ASSERT_EQ(version2_->lpVtbl->QueryInterface(version2_.get(), &IID__Tallyspeak2, early2_.Out()),
              S_OK);
    ASSERT_EQ(version1_->lpVtbl->QueryInterface(version1_.get(), &IID__Tallyspeak1, early1_.Out()),
              S_OK);
  }

  RegistrySandbox sandbox_;
  RegisteredServers servers_;
  MessageRecorder messages_;
  ComPtr<IDispatch> version2_;
  ComPtr<IDispatch> version1_;
  ComPtr<_Tallyspeak2> early2_;
  ComPtr<_Tallyspeak1> early1_;
};

TEST_F(ComponentDispatch, ResolvesTheMethodNameInAnyLetterCase) {
  struct Case {
    std::u16string_view name;
    bool known;
  };
  // The two versions' names differ only in case, so each object knows both spellings.
  const Case cases[] = {
      {u"fchange", true},   {u"fChange", true},       {u"FCHANGE", true},   {u"FcHaNgE", true},
      {u"fchange ", false}, {u"fchang", false},       {u"fchanges", false}, {u"", false},
      {u"sStrNum", false},  {u"f\u00E7hange", false},
  };
  for (IDispatch* object : {version2_.get(), version1_.get()}) {
    for (const Case& c : cases) {
      // The trace label narrows each UTF-16 unit to a char. That is good enough to tell the cases
      // apart, though a non-ASCII letter does not survive it.
      SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
      std::u16string name(c.name);
      LPOLESTR names[] = {name.data()};
      // The starting value is neither of the expected results, so the check below also proves that
      // a failed lookup writes DISPID_UNKNOWN.
      DISPID id = 12345;
      EXPECT_EQ(object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, 0x0409, &id),
                c.known ? S_OK : DISP_E_UNKNOWNNAME);
      EXPECT_EQ(id, c.known ? 0x60030000 : DISPID_UNKNOWN);
    }
  }
  // Parameter names, for named arguments, resolve to their positions, in any letter case.
  std::u16string method = u"fchange", first = u"sStrNum", flag = u"BUSECURRENCY",
                 last = u"strCurrencyUnit", unknown = u"sNumber";
  // The first name is the method and the rest are looked up as its parameters. The order of this
  // array fixes which element of ids each check below reads.
  LPOLESTR names[] = {method.data(), first.data(), flag.data(), last.data(), unknown.data()};
  DISPID ids[5] = {0, 0, 0, 0, 0};
  IDispatch* object = version2_.get();
  // A count of 4 leaves the last name, which version 2 does not know, out of this first lookup.
  EXPECT_EQ(object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 4, 0, ids), S_OK);
  EXPECT_EQ(ids[0], VORLUNE_DISPID_METHOD);
  EXPECT_EQ(ids[1], 0);
  // Positions count from 0 in declared order, so bUseCurrency, the third parameter, is 2 and
  // strCurrencyUnit, the fifth, is 4.
  EXPECT_EQ(ids[2], 2);
  EXPECT_EQ(ids[3], 4);
  // A name that is no parameter of this version's method (version 1's) is unknown, the others
  // still resolve.
  EXPECT_EQ(object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 5, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[3], 4);
  EXPECT_EQ(ids[4], DISPID_UNKNOWN);
  IDispatch* other = version1_.get();
  // The same list gives the opposite picture for version 1: sStrNum is unknown to it, while
  // sNumber is its first parameter and resolves to 0.
  EXPECT_EQ(other->lpVtbl->GetIDsOfNames(other, &IID_NULL, names, 5, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  EXPECT_EQ(ids[4], 0);
  // The interface ID argument is reserved and has to be IID_NULL, so even a known name is refused
  // with another one.
  EXPECT_EQ(object->lpVtbl->GetIDsOfNames(object, &IID_IDispatch, names, 1, 0, ids),
            DISP_E_UNKNOWNINTERFACE);
}

// Arguments of version 2's fchange in declared order. The views point at string literals in the
// case tables, so they need no owner.
struct Version2Call {
  std::u16string_view sStrNum, sCase;
  VARIANT_BOOL bUseCurrency;
  std::u16string_view strCurrencyType, strCurrencyUnit;
};

struct Version1Call {
  std::u16string_view sNumber;
  VARIANT_BOOL bUseForChecks;
  std::u16string_view sCurrency;
};

// Runs each case three ways. The C++ call comes first because its text and messages are the
// standard for the other two.
TEST_F(ComponentDispatch, Version2EarlyLateAndCppCallsAgree) {
  const Version2Call cases[] = {
      {u"1234.5", u"", VARIANT_TRUE, u"", u""},
      {u"1234.5", u"", VARIANT_FALSE, u"", u""},
      {u"0.25", u"UPPER", VARIANT_FALSE, u"", u""},
      {u"12.5", u"lower", VARIANT_TRUE, u"Euro", u"Centime"},
      {u"1", u"", 1, u"", u""},                            // only -1 turns currency on
      {u"922337203685477", u"", VARIANT_FALSE, u"", u""},  // over the limit
      {u"abc", u"", VARIANT_FALSE, u"", u""},  // refused: the empty variant and a message
      {u"", u"", VARIANT_FALSE, u"", u""},
  };
  for (const Version2Call& c : cases) {
    SCOPED_TRACE(std::string(c.sStrNum.begin(), c.sStrNum.end()));
    const v2::Tallyspeak cpp(messages_.AsSink());
    const std::u16string expected = DescribeVariant(
        cpp.fchange(c.sStrNum, c.sCase, c.bUseCurrency, c.strCurrencyType, c.strCurrencyUnit));
    // Taking the messages also empties the recorder. Without this the early-bound call's messages
    // would be added to those of the C++ call and the comparison below would fail.
    const std::vector<RecordedMessage> expected_messages = messages_.Take();

    // These owners keep the texts alive for both calls below. The early-bound call and the
    // argument variants get only the raw pointers.
    const Bstr number = MakeBstr(c.sStrNum), letter_case = MakeBstr(c.sCase),
               type = MakeBstr(c.strCurrencyType), unit = MakeBstr(c.strCurrencyUnit);
    OwnedVariant early;
    ASSERT_EQ(early2_->lpVtbl->fchange(early2_.get(), number.get(), letter_case.get(),
                                       c.bUseCurrency, type.get(), unit.get(), &early.value),
              S_OK);
    EXPECT_EQ(Describe(early.value), expected);
    EXPECT_EQ(messages_.Take(), expected_messages);

    OwnedVariant late;
    // Arguments are written in declared order here. The reversal that DISPPARAMS needs is done on
    // the way to Invoke.
    ASSERT_EQ(InvokeMethod(version2_.get(),
                           {TextArgument(number.get()), TextArgument(letter_case.get()),
                            FlagArgument(c.bUseCurrency), TextArgument(type.get()),
                            TextArgument(unit.get())},
                           &late.value),
              S_OK);
    EXPECT_EQ(Describe(late.value), expected);
    EXPECT_EQ(messages_.Take(), expected_messages);
  }
}

// Same scheme as for version 2, but fChange returns a BSTR and not a variant, so a refused number
// such as "abc" gives an empty text and the late-bound result is VT_BSTR in every case.
TEST_F(ComponentDispatch, Version1EarlyLateAndCppCallsAgree) {
  const Version1Call cases[] = {
      {u"12.5", VARIANT_TRUE, u""},
      {u"12.5", VARIANT_FALSE, u""},
      {u"1.996", VARIANT_TRUE, u"Euro"},
      {u"1234567.01", 1, u"Euro"},  // only -1 gives the cheque form
      {u"abc", VARIANT_TRUE, u""},  // "Sorry." and empty text
      {u"-5", VARIANT_FALSE, u""},
      {u"", VARIANT_FALSE, u""},
  };
  for (const Version1Call& c : cases) {
    SCOPED_TRACE(std::string(c.sNumber.begin(), c.sNumber.end()));
    v1::Tallyspeak cpp(messages_.AsSink());
    const std::u16string expected = cpp.fChange(c.sNumber, c.bUseForChecks, c.sCurrency);
    const std::vector<RecordedMessage> expected_messages = messages_.Take();

    const Bstr number = MakeBstr(c.sNumber), currency = MakeBstr(c.sCurrency);
    BSTR early = nullptr;
    ASSERT_EQ(early1_->lpVtbl->fChange(early1_.get(), number.get(), c.bUseForChecks, currency.get(),
                                       &early),
              S_OK);
    // The caller owns the returned text, and this owner frees it at the end of the case.
    const Bstr early_owner(early);
    EXPECT_EQ(TextOf(early), expected);
    EXPECT_EQ(messages_.Take(), expected_messages);

    OwnedVariant late;
    ASSERT_EQ(InvokeMethod(version1_.get(),
                           {TextArgument(number.get()), FlagArgument(c.bUseForChecks),
                            TextArgument(currency.get())},
                           &late.value),
              S_OK);
    EXPECT_EQ(late.value.vt, VT_BSTR);
    EXPECT_EQ(Describe(late.value), expected);
    EXPECT_EQ(messages_.Take(), expected_messages);
  }
}

// Compares the C++ default arguments with three ways of giving only the number: a one-argument
// call, a call whose other arguments are marked as missing, and, for version 2, an early-bound
// call with NULL texts and VARIANT_FALSE. The numbers include refused ones, so the messages are
// compared as well.
TEST_F(ComponentDispatch, OnlyTheFirstArgumentMeansEmptyTextsAndFalseFlags) {
  const std::u16string_view numbers[] = {u"1234.5", u"0.25", u"1", u"abc", u"1e20", u""};
  for (const std::u16string_view number_text : numbers) {
    SCOPED_TRACE(std::string(number_text.begin(), number_text.end()));
    const Bstr number = MakeBstr(number_text);

    const v2::Tallyspeak cpp2(messages_.AsSink());
    const std::u16string expected2 = DescribeVariant(cpp2.fchange(number_text));
    const std::vector<RecordedMessage> messages2 = messages_.Take();
    OwnedVariant only_first2;
    ASSERT_EQ(InvokeMethod(version2_.get(), {TextArgument(number.get())}, &only_first2.value),
              S_OK);
    EXPECT_EQ(Describe(only_first2.value), expected2);
    EXPECT_EQ(messages_.Take(), messages2);
    OwnedVariant left_out2;  // the others passed as left out
    ASSERT_EQ(InvokeMethod(version2_.get(),
                           {TextArgument(number.get()), MissingArgument(), MissingArgument(),
                            MissingArgument(), MissingArgument()},
                           &left_out2.value),
              S_OK);
    EXPECT_EQ(Describe(left_out2.value), expected2);
    EXPECT_EQ(messages_.Take(), messages2);
    OwnedVariant early2;
    // An early-bound call has to pass every parameter, so NULL stands for the texts left out and
    // VARIANT_FALSE for the flag.
    ASSERT_EQ(early2_->lpVtbl->fchange(early2_.get(), number.get(), nullptr, VARIANT_FALSE, nullptr,
                                       nullptr, &early2.value),
              S_OK);
    EXPECT_EQ(Describe(early2.value), expected2);
    EXPECT_EQ(messages_.Take(), messages2);

    v1::Tallyspeak cpp1(messages_.AsSink());
    const std::u16string expected1 = cpp1.fChange(number_text);
    const std::vector<RecordedMessage> messages1 = messages_.Take();
    OwnedVariant only_first1;
    ASSERT_EQ(InvokeMethod(version1_.get(), {TextArgument(number.get())}, &only_first1.value),
              S_OK);
    EXPECT_EQ(Describe(only_first1.value), expected1);
    EXPECT_EQ(messages_.Take(), messages1);
    OwnedVariant left_out1;
    ASSERT_EQ(InvokeMethod(version1_.get(),
                           {TextArgument(number.get()), MissingArgument(), MissingArgument()},
                           &left_out1.value),
              S_OK);
    EXPECT_EQ(Describe(left_out1.value), expected1);
    EXPECT_EQ(messages_.Take(), messages1);
  }
}

// One late-bound argument as a test writes it.
struct Given {
  VARTYPE vt;
  std::u16string_view text = {};  // VT_BSTR
  // A double holds every integer the tables use exactly, including 922337203685476 and the
  // negative error codes, because all of them are below 2^53 in size.
  double number = 0;              // every numeric type, VT_BOOL, VT_ERROR's code
};

// The variant for `given`; `text` and `referenced` keep what it points at alive.
VARIANT MakeArgument(const Given& given, Bstr& text, VARIANT& referenced) {
  VARIANT value;
  VariantInit(&value);
  value.vt = given.vt;
  // The by-reference flag is masked off, so the value is first stored as if passed by value. Types
  // without a case, such as VT_EMPTY, VT_NULL and VT_DISPATCH, carry only their tag.
  switch (given.vt & ~VT_BYREF) {
    case VT_BSTR:
      text = MakeBstr(given.text);
      value.bstrVal = text.get();
      break;
    case VT_I1:
      value.cVal = static_cast<char>(given.number);
      break;
    case VT_I2:
      value.iVal = static_cast<SHORT>(given.number);
      break;
    case VT_I4:
      value.lVal = static_cast<LONG>(given.number);
      break;
    case VT_I8:
      value.llVal = static_cast<LONGLONG>(given.number);
      break;
    case VT_UI1:
      value.bVal = static_cast<BYTE>(given.number);
      break;
    case VT_UI4:
      value.ulVal = static_cast<ULONG>(given.number);
      break;
    case VT_R4:
      value.fltVal = static_cast<FLOAT>(given.number);
      break;
    case VT_R8:
      value.dblVal = given.number;
      break;
    case VT_DATE:
      value.date = given.number;
      break;
    case VT_CY:
      // Currency is a 64-bit integer scaled by 10000, so 12.25 is stored as 122500 and 0.01 as
      // 100.
      value.cyVal.int64 = static_cast<LONGLONG>(given.number * 10000);
      break;
    case VT_BOOL:
      // The number is kept as it is: -1 becomes VARIANT_TRUE, while 1 stays 1, a value the tests
      // need to tell apart from it.
      value.boolVal = static_cast<VARIANT_BOOL>(given.number);
      break;
    case VT_ERROR:
      value.scode = static_cast<SCODE>(given.number);
      break;
    default:
      break;
  }
  if ((given.vt & VT_BYREF) != 0) {
    // Point at a by-value copy (VT_BYREF | VT_VARIANT: at the whole variant).
    referenced = value;
    // The copy must lose the by-reference flag, since it now holds the value itself.
    referenced.vt = static_cast<VARTYPE>(given.vt & ~VT_BYREF);
    // No value was stored for a reference to a variant, so the target is made a VT_I2 holding the
    // number. For example, {VT_BYREF | VT_VARIANT, {}, 3} points at a VT_I2 of 3.
    if (referenced.vt == VT_VARIANT) {
      referenced.vt = VT_I2;
      referenced.iVal = static_cast<SHORT>(given.number);
      value.pvarVal = &referenced;
    } else {
      // The members of the variant's union share one address, so the address of llVal is also that
      // of the bstrVal, boolVal or other member copied above.
      value.byref = &referenced.llVal;
    }
  }
  return value;
}

HRESULT InvokeWith(IDispatch* object, const std::vector<Given>& given, VARIANT* result,
                   UINT* argument_error) {
  // Both vectors get their full size before the loop, because arguments hold pointers to elements
  // of referenced and growing it would move them. They also have to outlive the InvokeMethod call,
  // which reads through those pointers.
  std::vector<Bstr> texts(given.size());
  std::vector<VARIANT> referenced(given.size());
  std::vector<VARIANT> arguments;
  for (std::size_t i = 0; i < given.size(); ++i) {
    arguments.push_back(MakeArgument(given[i], texts[i], referenced[i]));
  }
  return InvokeMethod(object, arguments, result, argument_error);
}

// Each case gives late-bound arguments in types other than the declared ones, or by reference, and
// names the call with plain texts and flags that must have the same outcome.
TEST_F(ComponentDispatch, ConvertsLateBoundArgumentsAsTheComponentModelDoes) {
  struct Case {
    const char* name;
    std::vector<Given> given;
    Version2Call same_as;  // the early-bound call that must give the same result
  };
  const double kCy = 12.25;
  // In same_as, -1 is an enabled flag and 0 a disabled one. Numbers become a flag by being
  // nonzero, so VT_I2 1 and VT_R8 0.5 both give -1, but a VT_BOOL is passed through unchanged and
  // 1 stays 1. Texts made from doubles keep 15 digits: 0.1 + 0.2 gives "0.3", not
  // 0.30000000000000004.
  const Case cases[] = {
      {"text", {{VT_BSTR, u"1234.5"}}, {u"1234.5", u"", 0, u"", u""}},
      {"NULL text", {{VT_BSTR}}, {u"", u"", 0, u"", u""}},
      {"VT_I2 for text", {{VT_I2, {}, 15}}, {u"15", u"", 0, u"", u""}},
      {"VT_I4 for text", {{VT_I4, {}, -15}}, {u"-15", u"", 0, u"", u""}},
      {"VT_I1 for text", {{VT_I1, {}, -7}}, {u"-7", u"", 0, u"", u""}},
      {"VT_I8 for text", {{VT_I8, {}, 922337203685476}}, {u"922337203685476", u"", 0, u"", u""}},
      {"VT_UI1 for text", {{VT_UI1, {}, 200}}, {u"200", u"", 0, u"", u""}},
      {"VT_UI4 for text", {{VT_UI4, {}, 4000000000}}, {u"4000000000", u"", 0, u"", u""}},
      {"VT_R8 for text", {{VT_R8, {}, 1234.5}}, {u"1234.5", u"", 0, u"", u""}},
      {"VT_R8, 15 digits", {{VT_R8, {}, 0.1 + 0.2}}, {u"0.3", u"", 0, u"", u""}},
      {"VT_R8 from 1E+15", {{VT_R8, {}, 1e15}}, {u"1E+15", u"", 0, u"", u""}},
      {"VT_CY for text", {{VT_CY, {}, kCy}}, {u"12.25", u"", 0, u"", u""}},
      {"VT_CY whole", {{VT_CY, {}, -3}}, {u"-3", u"", 0, u"", u""}},
      {"VT_BOOL for text", {{VT_BOOL, {}, -1}}, {u"True", u"", 0, u"", u""}},
      {"VT_BOOL 0 for text", {{VT_BSTR, u"1"}, {VT_BOOL, {}, 0}}, {u"1", u"False", 0, u"", u""}},
      {"VT_EMPTY for text", {{VT_BSTR, u"5"}, {VT_EMPTY}}, {u"5", u"", 0, u"", u""}},
      {"VT_I2 1 for a flag is on",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_I2, {}, 1}},
       {u"12.5", u"", -1, u"", u""}},
      {"VT_I4 0 for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_I4, {}, 0}},
       {u"12.5", u"", 0, u"", u""}},
      {"VT_R8 0.5 for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_R8, {}, 0.5}},
       {u"12.5", u"", -1, u"", u""}},
      {"VT_CY for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_CY, {}, 0.01}},
       {u"12.5", u"", -1, u"", u""}},
      {"VT_BOOL 1 for a flag stays 1",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_BOOL, {}, 1}},
       {u"12.5", u"", 1, u"", u""}},
      {"VT_EMPTY for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_EMPTY}},
       {u"12.5", u"", 0, u"", u""}},
      {"\"true\" for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_BSTR, u"true"}},
       {u"12.5", u"", -1, u"", u""}},
      {"\"FALSE\" for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_BSTR, u" FALSE "}},
       {u"12.5", u"", 0, u"", u""}},
      {"\" -1 \" for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_BSTR, u" -1 "}},
       {u"12.5", u"", -1, u"", u""}},
      {"\"0\" for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_BSTR, u"0"}},
       {u"12.5", u"", 0, u"", u""}},
      {"\"2.5\" for a flag",
       {{VT_BSTR, u"12.5"}, {VT_BSTR}, {VT_BSTR, u"2.5"}},
       {u"12.5", u"", -1, u"", u""}},
      {"left out in the middle",
       {{VT_BSTR, u"12.5"},
        {VT_ERROR, {}, static_cast<double>(DISP_E_PARAMNOTFOUND)},
        {VT_BOOL, {}, -1},
        {VT_BSTR, u"Euro"}},
       {u"12.5", u"", -1, u"Euro", u""}},
      {"by reference",
       {{VT_BYREF | VT_BSTR, u"7"}, {VT_BYREF | VT_BSTR, u"upper"}},
       {u"7", u"upper", 0, u"", u""}},
      {"by reference to a variant", {{VT_BYREF | VT_VARIANT, {}, 3}}, {u"3", u"", 0, u"", u""}},
      {"by reference to a flag",
       {{VT_BSTR, u"2"}, {VT_BSTR}, {VT_BYREF | VT_BOOL, {}, -1}},
       {u"2", u"", -1, u"", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const v2::Tallyspeak cpp(messages_.AsSink());
    // The expected text comes from the C++ class, so the table has to state only the converted
    // arguments and never the wording of a result.
    const std::u16string expected =
        DescribeVariant(cpp.fchange(c.same_as.sStrNum, c.same_as.sCase, c.same_as.bUseCurrency,
                                    c.same_as.strCurrencyType, c.same_as.strCurrencyUnit));
    const std::vector<RecordedMessage> expected_messages = messages_.Take();
    OwnedVariant late;
    ASSERT_EQ(InvokeWith(version2_.get(), c.given, &late.value, nullptr), S_OK);
    EXPECT_EQ(Describe(late.value), expected);
    EXPECT_EQ(messages_.Take(), expected_messages);
  }

  // Version 1's flag sits between its texts.
  v1::Tallyspeak cpp1(messages_.AsSink());
  OwnedVariant late1;
  // The integer 1 must become VARIANT_TRUE and the integer 5 the text "5", which shows that
  // conversion follows each parameter's own type and not version 2's order.
  ASSERT_EQ(InvokeWith(version1_.get(), {{VT_R8, {}, 12.5}, {VT_I2, {}, 1}, {VT_I4, {}, 5}},
                       &late1.value, nullptr),
            S_OK);
  EXPECT_EQ(Describe(late1.value), cpp1.fChange(u"12.5", VARIANT_TRUE, u"5"));
}

// Each case must fail before the method runs, with a fitting error code, the index of the argument
// at fault and an untouched result.
TEST_F(ComponentDispatch, RefusesCallsThatCannotBeMade) {
  // Given carries its number as a double, so the error code is converted here and turned back into
  // an SCODE by MakeArgument.
  const double kNotFound = static_cast<double>(DISP_E_PARAMNOTFOUND);
  const double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<Given> given;
    HRESULT expected;
    UINT argument_error;  // index in the reversed list; 99 when not set
  };
  // An argument at position p of n has index n - 1 - p in the reversed list. The first of three is
  // therefore 2, and the flag, at position 2, is 0 of three arguments, 1 of four and 2 of five. A
  // wrong argument count blames no single argument, so the index stays 99.
  const Case cases[] = {
      {"no argument", {}, DISP_E_BADPARAMCOUNT, 99},
      {"six arguments", std::vector<Given>(6, Given{VT_BSTR, u"1"}), DISP_E_BADPARAMCOUNT, 99},
      {"first left out", {{VT_ERROR, {}, kNotFound}}, DISP_E_PARAMNOTOPTIONAL, 0},
      {"first left out of three",
       {{VT_ERROR, {}, kNotFound}, {VT_BSTR}, {VT_BOOL}},
       DISP_E_PARAMNOTOPTIONAL,
       2},
      {"a word for a flag",
       {{VT_BSTR, u"1"}, {VT_BSTR}, {VT_BSTR, u"maybe"}},
       DISP_E_TYPEMISMATCH,
       0},
      {"an empty text for a flag",
       {{VT_BSTR, u"1"}, {VT_BSTR}, {VT_BSTR, u""}, {VT_BSTR}},
       DISP_E_TYPEMISMATCH,
       1},
      {"a huge number text for a flag",
       {{VT_BSTR, u"1"}, {VT_BSTR}, {VT_BSTR, u"1e999"}},
       DISP_E_OVERFLOW,
       0},
      {"VT_NULL for text", {{VT_NULL}}, DISP_E_TYPEMISMATCH, 0},
      {"VT_DATE for text", {{VT_DATE, {}, 1}}, DISP_E_TYPEMISMATCH, 0},
      {"VT_R4 for text", {{VT_R4, {}, 1}}, DISP_E_TYPEMISMATCH, 0},
      {"infinity for text", {{VT_R8, {}, kInfinity}}, DISP_E_TYPEMISMATCH, 0},
      {"NaN for text", {{VT_R8, {}, std::nan("")}}, DISP_E_TYPEMISMATCH, 0},
      {"another VT_ERROR", {{VT_ERROR, {}, static_cast<double>(E_FAIL)}}, DISP_E_TYPEMISMATCH, 0},
      {"VT_DISPATCH", {{VT_BSTR, u"1"}, {VT_DISPATCH}}, DISP_E_TYPEMISMATCH, 0},
      {"VT_NULL for a flag",
       {{VT_BSTR, u"1"}, {VT_BSTR}, {VT_NULL}, {VT_BSTR}, {VT_BSTR}},
       DISP_E_TYPEMISMATCH,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedVariant result;
    // 99 is no index these calls can produce, so finding it afterwards means that Invoke left the
    // value alone.
    UINT argument_error = 99;
    EXPECT_EQ(InvokeWith(version2_.get(), c.given, &result.value, &argument_error), c.expected);
    EXPECT_EQ(argument_error, c.argument_error);
    EXPECT_EQ(result.value.vt, VT_EMPTY);
  }
  EXPECT_TRUE(messages_.Take().empty());  // the method never ran

  // A NULL reference, and a reference to a reference.
  IDispatch* object = version2_.get();
  // The chain is outer to middle to inner. One reference to a variant is followed, as the
  // conversion test shows, but a variant reached that way must not be a reference itself.
  VARIANT inner = TextArgument(nullptr);
  VARIANT middle;
  VariantInit(&middle);
  middle.vt = VT_BYREF | VT_VARIANT;
  middle.pvarVal = &inner;
  VARIANT outer = middle;
  outer.pvarVal = &middle;
  VARIANT null_reference;
  VariantInit(&null_reference);
  null_reference.vt = VT_BYREF | VT_BSTR;
  for (VARIANT argument : {outer, null_reference}) {
    OwnedVariant result;
    EXPECT_EQ(InvokeMethod(object, {argument}, &result.value), DISP_E_TYPEMISMATCH);
  }
}

// Varies the parts of Invoke around the arguments: member ID, reserved interface ID, call kind and
// the parameter block. The argument itself is valid throughout, so a failure comes from the part
// that was changed.
TEST_F(ComponentDispatch, RefusesWhatIsNotACallOfTheMethod) {
  IDispatch* object = version1_.get();
  const Bstr number = MakeBstr(u"1");
  VARIANT argument = TextArgument(number.get());
  // ID 0 names the first parameter. With it the single argument is passed by name, which is
  // accepted just like the positional form.
  DISPID named = 0;
  DISPPARAMS params{&argument, nullptr, 1, 0};
  DISPPARAMS with_names{&argument, &named, 1, 1};
  struct Case {
    const char* name;
    DISPID member;
    const IID* reserved;
    WORD flags;
    DISPPARAMS* params;
    HRESULT expected;
  };
  // The method and property-get flags may come together, since a late-bound caller that uses the
  // result often cannot tell a method from a property. A property put or no flag at all is not a
  // call of the method.
  const Case cases[] = {
      {"method", VORLUNE_DISPID_METHOD, &IID_NULL, DISPATCH_METHOD, &params, S_OK},
      {"property get", VORLUNE_DISPID_METHOD, &IID_NULL, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
       &params, S_OK},
      {"another member", 1, &IID_NULL, DISPATCH_METHOD, &params, DISP_E_MEMBERNOTFOUND},
      {"property put", VORLUNE_DISPID_METHOD, &IID_NULL, DISPATCH_PROPERTYPUT, &params,
       DISP_E_MEMBERNOTFOUND},
      {"no call kind", VORLUNE_DISPID_METHOD, &IID_NULL, 0, &params, DISP_E_MEMBERNOTFOUND},
      {"reserved not IID_NULL", VORLUNE_DISPID_METHOD, &IID_IDispatch, DISPATCH_METHOD, &params,
       DISP_E_UNKNOWNINTERFACE},
      {"no parameters", VORLUNE_DISPID_METHOD, &IID_NULL, DISPATCH_METHOD, nullptr, E_INVALIDARG},
      {"the argument named", VORLUNE_DISPID_METHOD, &IID_NULL, DISPATCH_METHOD, &with_names, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedVariant result;
    // The last two pointers, for exception details and the argument index, are optional and left
    // NULL here.
    EXPECT_EQ(object->lpVtbl->Invoke(object, c.member, c.reserved, 0, c.flags, c.params,
                                     &result.value, nullptr, nullptr),
              c.expected);
  }
  // The result may be ignored.
  EXPECT_EQ(object->lpVtbl->Invoke(object, VORLUNE_DISPID_METHOD, &IID_NULL, 0, DISPATCH_METHOD,
                                   &params, nullptr, nullptr, nullptr),
            S_OK);
}

// A call with `positional` arguments in declared order and `named` ones as given, each with
// the dispatch ID (the parameter's position) it is named by.
HRESULT InvokeNamed(IDispatch* object, const std::vector<VARIANT>& positional,
                    const std::vector<std::pair<DISPID, VARIANT>>& named, VARIANT* result,
                    UINT* argument_error = nullptr) {
  // DISPPARAMS wants the named arguments first, in the same order as their IDs, and then the
  // positional ones reversed. Positional {a, b} with c named 3 becomes {c, b, a} with IDs {3}.
  std::vector<VARIANT> arguments;
  std::vector<DISPID> ids;
  for (const auto& [id, value] : named) {
    ids.push_back(id);
    arguments.push_back(value);
  }
  arguments.insert(arguments.end(), positional.rbegin(), positional.rend());
  DISPPARAMS params{arguments.data(), ids.data(), static_cast<UINT>(arguments.size()),
                    static_cast<UINT>(ids.size())};
  return object->lpVtbl->Invoke(object, VORLUNE_DISPID_METHOD, &IID_NULL, LOCALE_USER_DEFAULT,
                                DISPATCH_METHOD, &params, result, nullptr, argument_error);
}

// Every way of splitting the arguments between positions and names must give the text of the
// matching C++ call.
TEST_F(ComponentDispatch, TakesNamedArgumentsInAnyOrderAfterPositionalOnes) {
  const Bstr number = MakeBstr(u"1234.5"), upper = MakeBstr(u"upper"), euro = MakeBstr(u"Euro"),
             cent = MakeBstr(u"Cent");
  const v2::Tallyspeak cpp(messages_.AsSink());
  const std::u16string all =
      DescribeVariant(cpp.fchange(u"1234.5", u"upper", -1, u"Euro", u"Cent"));
  // Stands for a call without sCase and strCurrencyUnit, so both are empty texts here. Two of the
  // cases leave them out in different ways.
  const std::u16string no_case = DescribeVariant(cpp.fchange(u"1234.5", u"", -1, u"Euro", u""));
  struct Case {
    const char* name;
    std::vector<VARIANT> positional;
    std::vector<std::pair<DISPID, VARIANT>> named;
    std::u16string expected;
  };
  // The IDs are the parameters' positions: 0 is sStrNum, 1 sCase, 2 bUseCurrency, 3
  // strCurrencyType and 4 strCurrencyUnit.
  const Case cases[] = {
      {"all named, last first",
       {},
       {{4, TextArgument(cent.get())},
        {3, TextArgument(euro.get())},
        {2, FlagArgument(VARIANT_TRUE)},
        {1, TextArgument(upper.get())},
        {0, TextArgument(number.get())}},
       all},
      {"two positional, the rest named out of order",
       {TextArgument(number.get()), TextArgument(upper.get())},
       {{3, TextArgument(euro.get())},
        {4, TextArgument(cent.get())},
        {2, FlagArgument(VARIANT_TRUE)}},
       all},
      {"some left out by not naming them",
       {TextArgument(number.get())},
       {{3, TextArgument(euro.get())}, {2, FlagArgument(VARIANT_TRUE)}},
       no_case},
      {"one named as left out",
       {TextArgument(number.get())},
       {{1, MissingArgument()}, {2, FlagArgument(VARIANT_TRUE)}, {3, TextArgument(euro.get())}},
       no_case},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedVariant late;
    ASSERT_EQ(InvokeNamed(version2_.get(), c.positional, c.named, &late.value), S_OK);
    EXPECT_EQ(Describe(late.value), c.expected);
  }
  // Version 1's parameters by name.
  v1::Tallyspeak cpp1(messages_.AsSink());
  OwnedVariant late1;
  // Version 1 numbers its own parameters, so here 1 is the flag and 2 the currency text.
  ASSERT_EQ(InvokeNamed(version1_.get(), {},
                        {{2, TextArgument(euro.get())},
                         {0, TextArgument(number.get())},
                         {1, FlagArgument(VARIANT_TRUE)}},
                        &late1.value),
            S_OK);
  EXPECT_EQ(Describe(late1.value), cpp1.fChange(u"1234.5", VARIANT_TRUE, u"Euro"));
}

// A name must point at an existing parameter that has no argument yet, and the first parameter
// must still receive a value.
TEST_F(ComponentDispatch, RefusesNamedArgumentsThatNameNoFreeParameter) {
  const Bstr number = MakeBstr(u"1");
  const VARIANT text = TextArgument(number.get());
  struct Case {
    const char* name;
    std::vector<VARIANT> positional;
    std::vector<std::pair<DISPID, VARIANT>> named;
    HRESULT expected;
    UINT argument_error;  // index in rgvarg; 99 when not set
  };
  // InvokeNamed puts named arguments first, so the index counts from the start of the named list.
  // When ID 1 is named twice the second use, at index 2, is blamed. A first parameter that is not
  // given at all has no argument to blame and leaves 99, while one named as left out is reported
  // at index 0.
  const Case cases[] = {
      {"no such parameter", {text}, {{5, text}}, DISP_E_PARAMNOTFOUND, 0},
      {"a negative ID", {text}, {{-3, text}}, DISP_E_PARAMNOTFOUND, 0},
      {"named twice", {}, {{0, text}, {1, text}, {1, text}}, DISP_E_PARAMNOTFOUND, 2},
      {"named after given by position", {text, text}, {{1, text}}, DISP_E_PARAMNOTFOUND, 0},
      {"the first one not given", {}, {{1, text}}, DISP_E_PARAMNOTOPTIONAL, 99},
      {"the first one named as left out", {}, {{0, MissingArgument()}}, DISP_E_PARAMNOTOPTIONAL, 0},
      {"a named flag that does not convert",
       {text},
       {{3, text}, {2, TextArgument(nullptr)}},
       DISP_E_TYPEMISMATCH,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedVariant result;
    UINT argument_error = 99;
    EXPECT_EQ(InvokeNamed(version2_.get(), c.positional, c.named, &result.value, &argument_error),
              c.expected);
    EXPECT_EQ(argument_error, c.argument_error);
  }
  // More names than arguments, and names without their IDs.
  IDispatch* object = version2_.get();
  VARIANT argument = text;
  DISPID id = 0;
  // One argument with two names is refused by the counts alone. Only one ID exists behind the
  // pointer, so a second one must not be read.
  DISPPARAMS too_many{&argument, &id, 1, 2};
  DISPPARAMS no_ids{&argument, nullptr, 1, 1};
  for (DISPPARAMS* params : {&too_many, &no_ids}) {
    OwnedVariant result;
    EXPECT_EQ(object->lpVtbl->Invoke(object, VORLUNE_DISPID_METHOD, &IID_NULL, 0, DISPATCH_METHOD,
                                     params, &result.value, nullptr, nullptr),
              E_INVALIDARG);
  }
  // None of the refused calls reached the method, which would have reported "1" handled or refused
  // through the recorder if it had messages to give.
  EXPECT_TRUE(messages_.Take().empty());
}

TEST_F(ComponentDispatch, AResultInPlaceOfAnArgumentIsReadFirstThenReplaced) {
  // The caller hands its argument over: the call releases it once read.
  VARIANT arguments[2];
  // The array is passed to Invoke directly, so it is already in reverse order: the flag comes
  // first and the number last.
  arguments[0] = FlagArgument(VARIANT_TRUE);
  // The text has no Bstr owner on purpose. Invoke clears this variant when it stores the result
  // there, and an owner would free the text a second time.
  arguments[1] = TextArgument(SysAllocString(u"12.5"));
  DISPPARAMS params{arguments, nullptr, 2, 0};
  IDispatch* object = version1_.get();
  // The result pointer is the number's own variant, so the call has to read the number before it
  // writes the result.
  ASSERT_EQ(object->lpVtbl->Invoke(object, VORLUNE_DISPID_METHOD, &IID_NULL, 0, DISPATCH_METHOD,
                                   &params, &arguments[1], nullptr, nullptr),
            S_OK);
  v1::Tallyspeak cpp1(messages_.AsSink());
  EXPECT_EQ(Describe(arguments[1]), cpp1.fChange(u"12.5", VARIANT_TRUE));
  // The variant now holds the result text, which belongs to the caller.
  VariantClear(&arguments[1]);
}

// Fixes the result type for accepted and refused numbers. The two versions differ only in the
// refused case.
TEST_F(ComponentDispatch, ReturnsTextOrForVersion2ItsEmptyVariant) {
  struct Case {
    IDispatch* object;
    std::u16string_view number;
    VARTYPE vt;
  };
  const Case cases[] = {
      {version2_.get(), u"1", VT_BSTR},
      {version2_.get(), u"abc", VT_EMPTY},  // fchange's empty variant
      {version1_.get(), u"1", VT_BSTR},
      {version1_.get(), u"abc", VT_BSTR},  // fChange's empty text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.number.begin(), c.number.end()));
    const Bstr number = MakeBstr(c.number);
    OwnedVariant result;
    ASSERT_EQ(InvokeMethod(c.object, {TextArgument(number.get())}, &result.value), S_OK);
    EXPECT_EQ(result.value.vt, c.vt);
  }
  messages_.Take();
  // An early-bound call needs somewhere to put its result and answers E_POINTER without it,
  // whereas Invoke accepts a NULL result.
  EXPECT_EQ(early2_->lpVtbl->fchange(early2_.get(), nullptr, nullptr, 0, nullptr, nullptr, nullptr),
            E_POINTER);
  EXPECT_EQ(early1_->lpVtbl->fChange(early1_.get(), nullptr, 0, nullptr, nullptr), E_POINTER);
}

// Releases `answer` through the interface `iid` it was asked for.
void ReleaseAs(const IID* iid, void* answer) {
  // In C style each interface struct has its own table type, so the pointer is cast back to the
  // type it was requested as before Release. The last branch takes any other ID to be
  // IID__Tallyspeak1.
  if (IsEqualIID(iid, &IID_IUnknown)) {
    static_cast<IUnknown*>(answer)->lpVtbl->Release(static_cast<IUnknown*>(answer));
  } else if (IsEqualIID(iid, &IID_IDispatch)) {
    static_cast<IDispatch*>(answer)->lpVtbl->Release(static_cast<IDispatch*>(answer));
  } else if (IsEqualIID(iid, &IID__Tallyspeak2)) {
    static_cast<_Tallyspeak2*>(answer)->lpVtbl->Release(static_cast<_Tallyspeak2*>(answer));
  } else {
    static_cast<_Tallyspeak1*>(answer)->lpVtbl->Release(static_cast<_Tallyspeak1*>(answer));
  }
}

// The object's identity: its IUnknown pointer.
void* IdentityOf(IDispatch* object) {
  void* identity = nullptr;
  EXPECT_EQ(object->lpVtbl->QueryInterface(object, &IID_IUnknown, &identity), S_OK);
  // The reference is given back at once and the pointer is returned for comparison only. The
  // caller's own reference keeps the object alive.
  ReleaseAs(&IID_IUnknown, identity);
  return identity;
}

// Checks that each object refuses the other version's interface as well as unrelated ones, and
// that the interfaces it does answer for all belong to one object.
TEST_F(ComponentDispatch, AnswersForItsOwnInterfacesOnly) {
  struct Case {
    IDispatch* object;
    const IID* iid;
    bool answered;
  };
  const Case cases[] = {
      {version2_.get(), &IID_IUnknown, true},       {version2_.get(), &IID_IDispatch, true},
      {version2_.get(), &IID__Tallyspeak2, true},   {version2_.get(), &IID__Tallyspeak1, false},
      {version2_.get(), &IID_IClassFactory, false}, {version2_.get(), &GUID_NULL, false},
      {version1_.get(), &IID__Tallyspeak1, true},   {version1_.get(), &IID__Tallyspeak2, false},
  };
  for (const Case& c : cases) {
    // A GUID in text form has 38 characters with its braces, plus the terminator. The trace label
    // below leaves the terminator out.
    OLECHAR name[39];
    StringFromGUID2(c.iid, name, 39);
    SCOPED_TRACE(std::string(name, name + 38));
    // A non-null start value shows that a refused request sets the pointer to NULL and does not
    // just leave it alone.
    void* answer = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(c.object->lpVtbl->QueryInterface(c.object, c.iid, &answer),
              c.answered ? S_OK : E_NOINTERFACE);
    EXPECT_EQ(answer != nullptr, c.answered);
    if (answer == nullptr) continue;
    // Every interface leads back to the same object.
    void* identity = nullptr;
    // This cast is used only in the first branch, where the answer really was requested as
    // IUnknown. The other branches cast to their own interface type.
    auto* unknown = static_cast<IUnknown*>(answer);
    if (IsEqualIID(c.iid, &IID_IUnknown)) {
      EXPECT_EQ(unknown->lpVtbl->QueryInterface(unknown, &IID_IUnknown, &identity), S_OK);
    } else if (IsEqualIID(c.iid, &IID_IDispatch)) {
      auto* dispatch = static_cast<IDispatch*>(answer);
      EXPECT_EQ(dispatch->lpVtbl->QueryInterface(dispatch, &IID_IUnknown, &identity), S_OK);
    } else if (IsEqualIID(c.iid, &IID__Tallyspeak2)) {
      auto* early = static_cast<_Tallyspeak2*>(answer);
      EXPECT_EQ(early->lpVtbl->QueryInterface(early, &IID_IUnknown, &identity), S_OK);
    } else {
      auto* early = static_cast<_Tallyspeak1*>(answer);
      EXPECT_EQ(early->lpVtbl->QueryInterface(early, &IID_IUnknown, &identity), S_OK);
    }
    // By the rules of COM, asking for IUnknown through any interface of an object gives the same
    // pointer, so equal pointers mean the same object.
    EXPECT_EQ(identity, IdentityOf(c.object));
    // Two references were gained in this pass, one for the identity and one for the answer, and
    // each is released through the interface it was requested as.
    ReleaseAs(&IID_IUnknown, identity);
    ReleaseAs(c.iid, answer);
  }
  IDispatch* object = version2_.get();
  // The objects offer no type information. The count must be overwritten with 0, and index 0 is
  // then already out of range for GetTypeInfo, which must also clear the pointer.
  UINT count = 7;
  EXPECT_EQ(object->lpVtbl->GetTypeInfoCount(object, &count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
  EXPECT_EQ(object->lpVtbl->GetTypeInfo(object, 0, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
}

}  // namespace
}  // namespace vorlune::test_support
