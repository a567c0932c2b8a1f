// Helpers for driving the real component libraries as a client does: texts and variants that
// free themselves, objects created through activation, and a recorder for message boxes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/platform/registry_sandbox.h"
#include "vorlune/component.h"
#include "vorlune/message.h"

namespace vorlune::test_support {

inline const char* const kServerLibraries[] = {VORLUNE_TEST_SERVER_V2, VORLUNE_TEST_SERVER_V1};

struct BstrDeleter {
  void operator()(OLECHAR* text) const noexcept { SysFreeString(text); }
};
using Bstr = std::unique_ptr<OLECHAR, BstrDeleter>;

inline Bstr MakeBstr(std::u16string_view text) {
  return Bstr(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

inline std::u16string TextOf(BSTR text) {
  return std::u16string(text, SysStringLen(text));
}

// A variant that clears itself.
struct OwnedVariant {
  VARIANT value;
  OwnedVariant() { VariantInit(&value); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  ~OwnedVariant() { VariantClear(&value); }
};

// An interface pointer that releases itself.
template <class Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { Reset(); }
  void Reset() {
    if (pointer_ != nullptr) pointer_->lpVtbl->Release(pointer_);
    pointer_ = nullptr;
  }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  void** Out() {
    Reset();
    return reinterpret_cast<void**>(&pointer_);
  }

 private:
  Interface* pointer_ = nullptr;
};

// One message box as the host's sink received it.
struct RecordedMessage {
  std::u16string text;
  std::u16string title;
  int icon;
  friend bool operator==(const RecordedMessage&, const RecordedMessage&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedMessage& message) {
  return out << RenderMessageLine(MessageBox{message.text, message.title, message.icon});
}

// Receives the message boxes of every object while it lives.
class MessageRecorder {
 public:
  MessageRecorder() { VorSetMessageSink(&MessageRecorder::Record, this); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;
  ~MessageRecorder() { VorSetMessageSink(nullptr, nullptr); }

  // The messages since the last Take, which forgets them.
  std::vector<RecordedMessage> Take() { return std::exchange(messages_, {}); }

  // A sink for the C++ classes that records into the same list.
  MessageSink AsSink() {
    return [this](const MessageBox& box) {
      messages_.push_back({std::u16string(box.text), std::u16string(box.title), box.icon});
    };
  }

 private:
  static void Record(void* context, const VorMessage* message) {
    static_cast<MessageRecorder*>(context)->messages_.push_back(
        {std::u16string(message->text, message->text_length),
         std::u16string(message->title, message->title_length), message->icon});
  }
  std::vector<RecordedMessage> messages_;
};

// The text of a variant result, or "(empty)" for VT_EMPTY, "(type N)" for anything else.
inline std::u16string Describe(const VARIANT& value) {
  if (value.vt == VT_BSTR) return TextOf(value.bstrVal);
  if (value.vt == VT_EMPTY) return u"(empty)";
  const std::string number = std::to_string(value.vt);
  return u"(type " + std::u16string(number.begin(), number.end()) + u")";
}

// An IDispatch of a new object of `clsid`; fails the test when activation fails.
inline void Activate(REFCLSID clsid, ComPtr<IDispatch>& object) {
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch, object.Out()),
            S_OK)
      << VorGetLastErrorText();
}

// Calls `object`'s method late-bound with `arguments` in declared order (reversed for Invoke).
inline HRESULT InvokeMethod(IDispatch* object, std::vector<VARIANT> arguments, VARIANT* result,
                            UINT* argument_error = nullptr) {
  std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  return object->lpVtbl->Invoke(object, VORLUNE_DISPID_METHOD, &IID_NULL, LOCALE_USER_DEFAULT,
                                DISPATCH_METHOD, &params, result, nullptr, argument_error);
}

// Variants that borrow: the caller keeps the BSTRs alive during the call.
inline VARIANT TextArgument(BSTR text) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BSTR;
  value.bstrVal = text;
  return value;
}

inline VARIANT FlagArgument(VARIANT_BOOL flag) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  value.boolVal = flag;
  return value;
}

inline VARIANT MissingArgument() {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_ERROR;
  value.scode = DISP_E_PARAMNOTFOUND;
  return value;
}

// Registers both component libraries in the current registry for the life of the object.
class RegisteredServers {
 public:
  RegisteredServers() {
    for (const char* library : kServerLibraries) {
      EXPECT_EQ(VorRegisterLibrary(library), S_OK) << VorGetLastErrorText();
    }
  }
  RegisteredServers(const RegisteredServers&) = delete;
  RegisteredServers& operator=(const RegisteredServers&) = delete;
  ~RegisteredServers() { CoFreeUnusedLibraries(); }
};

}  // namespace vorlune::test_support
