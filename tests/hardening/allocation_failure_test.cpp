// Every door when memory runs out, in the manner of SQLite's own out-of-memory tests: each call
// is made with its 1st, 2nd, 3rd ... allocation failing (once, and then from there on) until it
// no longer reaches the failing one. Every call must give its right result or say clearly that
// memory ran out (an out-of-memory code, or a box with error 7 "Out of memory"), never other
// words as a success; and the same call made again right after must be right.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "failing_allocator.h"
#include "tests/platform/registry_sandbox.h"
#include "vorlune/component.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"
#include "vorlune/vorlune_c.h"

namespace vorlune::hardening {
namespace {

// The boxes of one call, kept without allocating, since the sink runs while allocations fail.
struct Boxes {
  int count = 0;
  bool out_of_memory = false;
  char first[160] = {};

  template <class Unit>
  void Add(const Unit* text, std::size_t size) {
    constexpr char kOutOfMemory[] = "Out of memory";
    char narrow[512] = {};
    const std::size_t kept = size < sizeof narrow - 1 ? size : sizeof narrow - 1;
    for (std::size_t i = 0; i < kept; ++i) narrow[i] = static_cast<char>(text[i]);
    if (std::strstr(narrow, kOutOfMemory) != nullptr) out_of_memory = true;
    if (count++ == 0) std::memcpy(first, narrow, sizeof first - 1);
  }
};

// What a call gave, in a form every door shares.
struct Seen {
  int code = 0;                // the door's own return code
  bool out_of_memory = false;  // the code or a box says that memory ran out
  std::string words;           // UTF-8; "<empty>" for version 2's empty variant
  int status = 0;
  int boxes = 0;
  std::string first_box;
  bool operator==(const Seen& other) const {
    return code == other.code && words == other.words && status == other.status &&
           boxes == other.boxes && first_box == other.first_box;
  }
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  return out << "code " << seen.code << ", words '" << seen.words << "', status " << seen.status
             << ", " << seen.boxes << " boxes (" << seen.first_box << ")"
             << (seen.out_of_memory ? ", out of memory" : "");
}

void TakeBoxes(Seen& seen, const Boxes& boxes) {
  seen.boxes = boxes.count;
  seen.first_box = boxes.first;
  seen.out_of_memory = seen.out_of_memory || boxes.out_of_memory;
}

// Fails allocations of the calling thread from its construction to its destruction (the
// `nth` one, and with `from_there_on` every one after it), then tells how many failed.
class FailingAllocations {
 public:
  FailingAllocations(long nth, bool from_there_on, long* failed) : failed_(failed) {
    vorlune_test_fail_allocation(nth, from_there_on);
  }
  ~FailingAllocations() { *failed_ = vorlune_test_fail_allocation(0, 0); }
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

 private:
  long* failed_;
};

// A door's call: makes its library call inside a FailingAllocations(nth, from_there_on,
// failed) scope and nothing else there; nth 0 fails none.
using Door = std::function<Seen(long nth, bool from_there_on, long* failed)>;

void Sweep(const std::string& name, const Door& door) {
  long failed = 0;
  const Seen expected = door(0, false, &failed);
  ASSERT_FALSE(expected.out_of_memory) << name << ": " << expected;
  for (const bool from_there_on : {false, true}) {
    for (long nth = 1;; ++nth) {
      SCOPED_TRACE(name + (from_there_on ? ", failing from allocation " : ", failing allocation ") +
                   std::to_string(nth));
      const Seen seen = door(nth, from_there_on, &failed);
      const bool reached = failed > 0;
      if (!(seen == expected) && !seen.out_of_memory) {
        ADD_FAILURE() << "gave " << seen << "\n  instead of " << expected;
      }
      EXPECT_EQ(door(0, false, &failed), expected) << "the next call";
      if (!reached) {
        EXPECT_EQ(seen, expected) << "with no allocation failing";
        EXPECT_GT(nth, 1) << "the call allocates nothing: is the failing allocator in use?";
        break;
      }
      ASSERT_LT(nth, 100000) << "never got through";
    }
  }
}

// ---- The C++ API.

void CollectBoxes(Boxes& boxes, const MessageBox& box) {
  boxes.Add(box.text.data(), box.text.size());
}

Door Version2Door(std::u16string_view number, std::u16string_view letter_case, Flag currency,
                  std::u16string_view major) {
  return [=](long nth, bool from_there_on, long* failed) {
    Boxes boxes;
    Seen seen;
    std::optional<Variant> result;
    try {
      v2::Tallyspeak speller([&boxes](const MessageBox& box) { CollectBoxes(boxes, box); });
      FailingAllocations failing(nth, from_there_on, failed);
      result.emplace(speller.fchange(number, letter_case, currency, major, {}));
    } catch (const std::bad_alloc&) {
      seen.out_of_memory = true;
    }
    if (result) seen.words = result->is_empty() ? "<empty>" : Utf16ToUtf8(result->TakeText());
    TakeBoxes(seen, boxes);
    return seen;
  };
}

Door Version1Door(std::u16string_view number, Flag cheque, std::u16string_view currency) {
  return [=](long nth, bool from_there_on, long* failed) {
    Boxes boxes;
    Seen seen;
    std::optional<Text> result;
    try {
      v1::Tallyspeak speller([&boxes](const MessageBox& box) { CollectBoxes(boxes, box); });
      FailingAllocations failing(nth, from_there_on, failed);
      result.emplace(speller.fChange(number, cheque, currency));
    } catch (const std::bad_alloc&) {
      seen.out_of_memory = true;
    }
    if (result) seen.words = Utf16ToUtf8(*result);
    TakeBoxes(seen, boxes);
    return seen;
  };
}

TEST(AllocationFailure, TheCppApi) {
  Sweep("v2 currency", Version2Door(u"1234.5", u"", kTrue, u""));
  Sweep("v2 caller's words", Version2Door(u"2.05", u"upper", kTrue, u"Z\u0142oty"));
  Sweep("v2 refused", Version2Door(u"abc", u"", kFalse, u""));
  Sweep("v2 too big", Version2Door(u"1e20", u"", kTrue, u""));
  Sweep("v1 cheque", Version1Door(u"12.5", kTrue, u"Euro"));
  Sweep("v1 refused", Version1Door(u"abc", kFalse, u""));
}

// ---- The C API.

void CollectCBoxes(void* context, const vorlune_message* message) {
  static_cast<Boxes*>(context)->Add(message->text, message->text_size);
}

Seen FromOutput(vorlune_code code, const vorlune_output& output, const Boxes& boxes) {
  Seen seen;
  seen.code = code;
  seen.out_of_memory = code == VORLUNE_OUT_OF_MEMORY;
  if (output.words != nullptr) seen.words.assign(output.words, output.size);
  seen.status = output.status;
  // A JSON object carries its boxes inside; one with error 7 says memory ran out.
  seen.out_of_memory = seen.out_of_memory || seen.words.find("Out of memory") != std::string::npos;
  TakeBoxes(seen, boxes);
  return seen;
}

Door SpellDoor(bool as_json, std::string number, std::string major) {
  return [=](long nth, bool from_there_on, long* failed) {
    Boxes boxes;
    vorlune_output output{};
    vorlune_code code;
    {
      FailingAllocations failing(nth, from_there_on, failed);
      code = (as_json ? vorlune_spell_json : vorlune_spell)(
          number.data(), number.size(), nullptr, 0, VORLUNE_TRUE, major.data(), major.size(),
          nullptr, 0, CollectCBoxes, &boxes, &output);
    }
    const Seen seen = FromOutput(code, output, boxes);
    vorlune_free(output.words);
    return seen;
  };
}

Door ChequeDoor(bool as_json, std::string number) {
  return [=](long nth, bool from_there_on, long* failed) {
    Boxes boxes;
    vorlune_output output{};
    vorlune_code code;
    {
      FailingAllocations failing(nth, from_there_on, failed);
      code = (as_json ? vorlune_cheque_json : vorlune_cheque)(
          number.data(), number.size(), VORLUNE_TRUE, nullptr, 0, CollectCBoxes, &boxes, &output);
    }
    const Seen seen = FromOutput(code, output, boxes);
    vorlune_free(output.words);
    return seen;
  };
}

// The batch's words and, for each entry, its status and boxes, as one text.
Door BatchDoor(bool cheque) {
  return [=](long nth, bool from_there_on, long* failed) {
    const std::string numbers = "1234.5abc1e20";
    const size_t ends[] = {6, 9, 13};
    vorlune_batch* batch = nullptr;
    vorlune_code code;
    {
      FailingAllocations failing(nth, from_there_on, failed);
      code = cheque ? vorlune_cheque_batch(numbers.data(), ends, 3, VORLUNE_TRUE, "Euro", 4, &batch)
                    : vorlune_spell_batch(numbers.data(), ends, 3, nullptr, 0, VORLUNE_TRUE,
                                          "Z\xC5\x82oty", 6, nullptr, 0, &batch);
    }
    Seen seen;
    seen.code = code;
    seen.out_of_memory = code == VORLUNE_OUT_OF_MEMORY;
    if (batch != nullptr) {
      seen.words.assign(batch->words, batch->words_size);
      Boxes boxes;
      for (size_t i = 0; i < batch->count; ++i) {
        seen.words += "|" + std::to_string(batch->entries[i].status) + ":" +
                      std::to_string(batch->entries[i].message_count);
      }
      for (size_t i = 0; i < batch->message_count; ++i) {
        boxes.Add(batch->messages[i].text, batch->messages[i].text_size);
      }
      TakeBoxes(seen, boxes);
    }
    vorlune_batch_free(batch);
    return seen;
  };
}

// A prepared speller, made and used with allocations failing; its boxes in a collected list.
Door PreparedDoor(bool as_json) {
  return [=](long nth, bool from_there_on, long* failed) {
    vorlune_messages* messages = vorlune_messages_new();
    vorlune_request request{};
    vorlune_code code = VORLUNE_OUT_OF_MEMORY;
    vorlune_speller* speller;
    {
      FailingAllocations failing(nth, from_there_on, failed);
      speller = vorlune_speller_new_spell("lower", 5, VORLUNE_TRUE, "Z\xC5\x82oty", 6, nullptr, 0);
      if (speller != nullptr) {
        request = {speller, 3, as_json ? 1 : 0, messages, {}};
        code = vorlune_speller_convert(&request, "300");
      }
    }
    Boxes boxes;
    for (size_t i = 0; i < vorlune_messages_count(messages); ++i) {
      const vorlune_message* box = vorlune_messages_get(messages, i);
      boxes.Add(box->text, box->text_size);
    }
    const Seen seen = FromOutput(code, request.output, boxes);
    vorlune_free(request.output.words);
    vorlune_speller_free(speller);
    vorlune_messages_free(messages);
    return seen;
  };
}

TEST(AllocationFailure, TheCApi) {
  for (const bool as_json : {false, true}) {
    const std::string form = as_json ? " (JSON)" : "";
    Sweep("spell" + form, SpellDoor(as_json, "1234.5", ""));
    Sweep("spell, caller's words" + form, SpellDoor(as_json, "2.05", "Z\xC5\x82oty"));
    Sweep("spell refused" + form, SpellDoor(as_json, "abc", ""));
    Sweep("cheque" + form, ChequeDoor(as_json, "12.5"));
    Sweep("cheque refused" + form, ChequeDoor(as_json, "-123"));
    Sweep("prepared" + form, PreparedDoor(as_json));
  }
  Sweep("spell batch", BatchDoor(false));
  Sweep("cheque batch", BatchDoor(true));
}

// ---- The component, late-bound through IDispatch::Invoke.

void CollectComponentBoxes(void* context, const VorMessage* message) {
  static_cast<Boxes*>(context)->Add(message->text, message->text_length);
}

class ComponentAllocationFailure : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* library : {VORLUNE_TEST_SERVER_V2, VORLUNE_TEST_SERVER_V1}) {
      ASSERT_EQ(VorRegisterLibrary(library), S_OK) << VorGetLastErrorText();
    }
    for (const auto& [clsid, object] :
         {std::pair{&CLSID_Tallyspeak2, &version2_}, std::pair{&CLSID_Tallyspeak1, &version1_}}) {
      ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                                 reinterpret_cast<void**>(object)),
                S_OK);
    }
  }
  void TearDown() override {
    if (version2_ != nullptr) version2_->lpVtbl->Release(version2_);
    if (version1_ != nullptr) version1_->lpVtbl->Release(version1_);
    VorSetMessageSink(nullptr, nullptr);
    CoFreeUnusedLibraries();
  }

  // fchange(number, "", True) or fChange(number, True), its arguments BSTRs and a boolean.
  Door InvokeDoor(IDispatch* object, std::u16string_view number, int arguments) {
    return [=](long nth, bool from_there_on, long* failed) {
      Boxes boxes;
      VorSetMessageSink(CollectComponentBoxes, &boxes);
      VARIANT args[3] = {};  // reversed: the flag last
      args[0].vt = VT_BOOL;
      args[0].boolVal = VARIANT_TRUE;
      if (arguments == 3) {
        args[1].vt = VT_BSTR;
        args[1].bstrVal = SysAllocString(u"");
      }
      args[arguments - 1].vt = VT_BSTR;
      args[arguments - 1].bstrVal =
          SysAllocStringLen(number.data(), static_cast<UINT>(number.size()));
      DISPPARAMS params{args, nullptr, static_cast<UINT>(arguments), 0};
      VARIANT result{};
      HRESULT code;
      {
        FailingAllocations failing(nth, from_there_on, failed);
        code = object->lpVtbl->Invoke(object, VORLUNE_DISPID_METHOD, &IID_NULL, 0, DISPATCH_METHOD,
                                      &params, &result, nullptr, nullptr);
      }
      VorSetMessageSink(nullptr, nullptr);
      Seen seen;
      seen.code = code;
      seen.out_of_memory = code == E_OUTOFMEMORY;
      seen.status = result.vt;
      if (result.vt == VT_BSTR) {
        seen.words = Utf16ToUtf8(TextView(result.bstrVal, SysStringLen(result.bstrVal)));
      }
      TakeBoxes(seen, boxes);
      VariantClear(&result);
      for (VARIANT& arg : args) VariantClear(&arg);
      return seen;
    };
  }

  test_support::RegistrySandbox sandbox_;
  IDispatch* version2_ = nullptr;
  IDispatch* version1_ = nullptr;
};

TEST_F(ComponentAllocationFailure, Invoke) {
  Sweep("version 2", InvokeDoor(version2_, u"1234.5", 3));
  Sweep("version 2 refused", InvokeDoor(version2_, u"abc", 3));
  Sweep("version 1", InvokeDoor(version1_, u"12.5", 2));
  Sweep("version 1 refused", InvokeDoor(version1_, u"abc", 2));
}

}  // namespace
}  // namespace vorlune::hardening
