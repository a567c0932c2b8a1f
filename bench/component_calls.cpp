// The converters through the component: the shared libraries registered in a registry of this
// run's own, activated by class ID through the platform layer, and called as a client calls
// them, late-bound through IDispatch::Invoke and early-bound through the _Tallyspeak slot. Every
// call makes its number text a BSTR, and frees it and the result afterwards.
#include "contender.h"

#if VORLUNE_HAVE_COMPONENT

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "vorlune/component.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::bench {
namespace {

// The registry file lives in a temporary directory that the run removes at its end, so the
// user's own registry is neither read nor written.
class ComponentSession {
 public:
  ComponentSession() {
    const char* tmp = std::getenv("TMPDIR");
    std::string directory = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                            "/vorlune-bench-registry-XXXXXX";
    if (mkdtemp(directory.data()) == nullptr) {
      problem_ = "cannot make a temporary directory for the registry";
      return;
    }
    directory_ = directory;
    if (const char* previous = std::getenv(kRegistryVariable)) previous_registry_ = previous;
    setenv(kRegistryVariable, (directory + "/registry").c_str(), 1);
    VorSetMessageSink(&ComponentSession::CountBox, this);
  }

  ~ComponentSession() {
    if (version2_method_ != nullptr) version2_method_->lpVtbl->Release(version2_method_);
    if (version2_ != nullptr) version2_->lpVtbl->Release(version2_);
    if (version1_method_ != nullptr) version1_method_->lpVtbl->Release(version1_method_);
    if (version1_ != nullptr) version1_->lpVtbl->Release(version1_);
    VorSetMessageSink(nullptr, nullptr);
    CoFreeUnusedLibraries();
    if (previous_registry_) {
      setenv(kRegistryVariable, previous_registry_->c_str(), 1);
    } else {
      unsetenv(kRegistryVariable);
    }
    if (!directory_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(directory_, ignored);
    }
  }

  ComponentSession(const ComponentSession&) = delete;
  ComponentSession& operator=(const ComponentSession&) = delete;

  const std::string& problem() const noexcept { return problem_; }
  std::uint64_t boxes() const noexcept { return boxes_; }

  // Registers `library` and creates one object of `clsid`: its IDispatch in *dispatch and its
  // `iid` interface in *method. An empty text on success, else what went wrong.
  template <typename Interface>
  std::string Activate(const std::string& library, REFCLSID clsid, REFIID iid, IDispatch** dispatch,
                       Interface** method) {
    if (!problem_.empty()) return problem_;
    HRESULT status = VorRegisterLibrary(library.c_str());
    if (FAILED(status)) return Failure("registering " + library, status);
    status = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                              reinterpret_cast<void**>(dispatch));
    if (FAILED(status)) return Failure("activating " + library, status);
    status = (*dispatch)->lpVtbl->QueryInterface(*dispatch, iid, reinterpret_cast<void**>(method));
    if (FAILED(status)) return Failure("asking for _Tallyspeak", status);
    return "";
  }

  IDispatch* version2_ = nullptr;
  _Tallyspeak2* version2_method_ = nullptr;
  IDispatch* version1_ = nullptr;
  _Tallyspeak1* version1_method_ = nullptr;

 private:
  static void CountBox(void* context, const VorMessage*) {
    ++static_cast<ComponentSession*>(context)->boxes_;
  }

  static std::string Failure(const std::string& step, HRESULT status) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status));
    return step + " failed with " + code + ": " + VorGetLastErrorText();
  }

  static constexpr const char* kRegistryVariable = "VORLUNE_REGISTRY";

  std::string directory_;
  std::optional<std::string> previous_registry_;
  std::string problem_;
  std::uint64_t boxes_ = 0;
};

std::unique_ptr<ComponentSession> session;

// What a late-bound client resolves once before its loop.
DISPID MethodDispatchId(IDispatch* object, const char16_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, VORLUNE_TYPELIB_LOCALE, &id);
  return id;
}

VARIANT TextArgument(BSTR text) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BSTR;
  argument.bstrVal = text;
  return argument;
}

VARIANT FlagArgument(VARIANT_BOOL flag) {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_BOOL;
  argument.boolVal = flag;
  return argument;
}

// An optional argument left out between given ones, as clients pass it.
VARIANT LeftOut() {
  VARIANT argument;
  VariantInit(&argument);
  argument.vt = VT_ERROR;
  argument.scode = DISP_E_PARAMNOTFOUND;
  return argument;
}

BSTR MakeText(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// Keeps the first failure of a run of calls.
inline void Keep(HRESULT& first_failure, HRESULT status) {
  if (FAILED(status) && SUCCEEDED(first_failure)) first_failure = status;
}

// Stops the benchmark with `what` and the status when a call failed.
bool Failed(benchmark::State& state, HRESULT status, const char* what) {
  if (SUCCEEDED(status)) return false;
  char message[96];
  std::snprintf(message, sizeof message, "%s failed with 0x%08X", what,
                static_cast<unsigned>(status));
  state.SkipWithError(message);
  return true;
}

// The component must give the C++ API's bytes; a stale or foreign library would measure
// something else. Checks the first amounts of the workload, untimed.
constexpr std::size_t kCheckedAmounts = 2000;

std::string MismatchNote(const Workload& amounts, std::size_t index, std::u16string_view got,
                         std::u16string_view expected) {
  return "the component's result for " + std::string(amounts.utf8(index)) + " differs from the " +
         "C++ API's (" + std::to_string(got.size()) + " vs " + std::to_string(expected.size()) +
         " units)";
}

std::string CheckVersion2(const Workload& amounts, _Tallyspeak2* method) {
  const v2::Tallyspeak direct([](const MessageBox&) {});
  for (std::size_t i = 0; i < std::min(kCheckedAmounts, amounts.size()); ++i) {
    BSTR number = MakeText(amounts.utf16(i));
    VARIANT result;
    VariantInit(&result);
    method->lpVtbl->fchange(method, number, nullptr, VARIANT_TRUE, nullptr, nullptr, &result);
    const std::u16string_view got =
        result.vt == VT_BSTR ? std::u16string_view(result.bstrVal, SysStringLen(result.bstrVal))
                             : std::u16string_view();
    const Variant expected = direct.fchange(amounts.utf16(i), {}, kTrue);
    std::string note;
    if (got != expected.text() || (result.vt == VT_EMPTY) != expected.is_empty()) {
      note = MismatchNote(amounts, i, got, expected.text());
    }
    VariantClear(&result);
    SysFreeString(number);
    if (!note.empty()) return note;
  }
  return "";
}

std::string CheckVersion1(const Workload& amounts, _Tallyspeak1* method) {
  v1::Tallyspeak direct([](const MessageBox&) {});
  for (std::size_t i = 0; i < std::min(kCheckedAmounts, amounts.size()); ++i) {
    BSTR number = MakeText(amounts.utf16(i));
    BSTR result = nullptr;
    method->lpVtbl->fChange(method, number, VARIANT_TRUE, nullptr, &result);
    const std::u16string_view got(result, SysStringLen(result));
    const Text expected = direct.fChange(amounts.utf16(i), kTrue);
    const std::string note = got == expected ? "" : MismatchNote(amounts, i, got, expected);
    SysFreeString(result);
    SysFreeString(number);
    if (!note.empty()) return note;
  }
  return "";
}

// One late-bound call as a client makes it: `arguments` in Invoke's order, the last one the
// number's BSTR, which is freed with the result after the call.
template <std::size_t Count>
HRESULT InvokeOnce(IDispatch* object, DISPID id, VARIANT (&arguments)[Count]) {
  DISPPARAMS params = {arguments, nullptr, Count, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT status =
      object->lpVtbl->Invoke(object, id, &IID_NULL, VORLUNE_TYPELIB_LOCALE, DISPATCH_METHOD,
                             &params, &result, nullptr, nullptr);
  benchmark::DoNotOptimize(result.bstrVal);
  VariantClear(&result);
  SysFreeString(arguments[Count - 1].bstrVal);
  return status;
}

// Registers a row that times `call(i)`, one component call on amount i that returns its
// status, and stops the row with `what` at the first failure.
template <class Call>
void AddComponentRow(Catalog& catalog, const Settings& settings, const Workload& amounts,
                     const char* id, const char* label, const char* what, Call call) {
  AddContender(
      catalog, settings, amounts, id, label, [&amounts, what, call](benchmark::State& state) {
        const std::uint64_t boxes_before = session->boxes();
        HRESULT status = S_OK;
        TimeCalls(state, amounts.size(), 4096, [&](std::size_t i) { Keep(status, call(i)); });
        if (Failed(state, status, what)) return;
        NoteMessageBoxes(state, session->boxes() - boxes_before);
      });
}

void AddVersion2(Catalog& catalog, const Settings& settings, const Workload& amounts) {
  IDispatch* object = session->version2_;
  _Tallyspeak2* method = session->version2_method_;
  const DISPID id = MethodDispatchId(object, u"fchange");
  if (const std::string mismatch = CheckVersion2(amounts, method); !mismatch.empty()) {
    catalog.skipped.push_back("component calls of version 2: " + mismatch);
    return;
  }

  // fchange(number, , True): sCase left out, currency mode on.
  AddComponentRow(catalog, settings, amounts, "v2_invoke_currency",
                  "v2 fchange, currency mode, late-bound Invoke", "Invoke",
                  [&amounts, object, id](std::size_t i) {
                    VARIANT arguments[3] = {FlagArgument(VARIANT_TRUE), LeftOut(),
                                            TextArgument(MakeText(amounts.utf16(i)))};
                    return InvokeOnce(object, id, arguments);
                  });
  AddComponentRow(catalog, settings, amounts, "v2_vtable_currency",
                  "v2 fchange, currency mode, early-bound _Tallyspeak", "fchange",
                  [&amounts, method](std::size_t i) {
                    BSTR number = MakeText(amounts.utf16(i));
                    VARIANT result;
                    VariantInit(&result);
                    const HRESULT status = method->lpVtbl->fchange(
                        method, number, nullptr, VARIANT_TRUE, nullptr, nullptr, &result);
                    benchmark::DoNotOptimize(result.bstrVal);
                    VariantClear(&result);
                    SysFreeString(number);
                    return status;
                  });
}

void AddVersion1(Catalog& catalog, const Settings& settings, const Workload& amounts) {
  IDispatch* object = session->version1_;
  _Tallyspeak1* method = session->version1_method_;
  const DISPID id = MethodDispatchId(object, u"fChange");
  if (const std::string mismatch = CheckVersion1(amounts, method); !mismatch.empty()) {
    catalog.skipped.push_back("component calls of version 1: " + mismatch);
    return;
  }

  // fChange(number, True): the cheque form with the default currency word.
  AddComponentRow(catalog, settings, amounts, "v1_invoke_cheque",
                  "v1 fChange, cheque form, late-bound Invoke", "Invoke",
                  [&amounts, object, id](std::size_t i) {
                    VARIANT arguments[2] = {FlagArgument(VARIANT_TRUE),
                                            TextArgument(MakeText(amounts.utf16(i)))};
                    return InvokeOnce(object, id, arguments);
                  });
  AddComponentRow(catalog, settings, amounts, "v1_vtable_cheque",
                  "v1 fChange, cheque form, early-bound _Tallyspeak", "fChange",
                  [&amounts, method](std::size_t i) {
                    BSTR number = MakeText(amounts.utf16(i));
                    BSTR result = nullptr;
                    const HRESULT status =
                        method->lpVtbl->fChange(method, number, VARIANT_TRUE, nullptr, &result);
                    benchmark::DoNotOptimize(result);
                    SysFreeString(result);
                    SysFreeString(number);
                    return status;
                  });
}

}  // namespace

void RegisterComponentContenders(Catalog& catalog, const Settings& settings,
                                 const Workloads& workloads) {
  if (settings.version2_library.empty() && settings.version1_library.empty()) {
    catalog.skipped.push_back("component calls: no component library given");
    return;
  }
  session = std::make_unique<ComponentSession>();
  if (!settings.version2_library.empty()) {
    const std::string problem =
        session->Activate(settings.version2_library, &CLSID_Tallyspeak2, &IID__Tallyspeak2,
                          &session->version2_, &session->version2_method_);
    if (problem.empty()) {
      AddVersion2(catalog, settings, workloads.amounts);
    } else {
      catalog.skipped.push_back("component calls of version 2: " + problem);
    }
  }
  if (!settings.version1_library.empty()) {
    const std::string problem =
        session->Activate(settings.version1_library, &CLSID_Tallyspeak1, &IID__Tallyspeak1,
                          &session->version1_, &session->version1_method_);
    if (problem.empty()) {
      AddVersion1(catalog, settings, workloads.amounts);
    } else {
      catalog.skipped.push_back("component calls of version 1: " + problem);
    }
  }
}

void ReleaseComponentContenders() {
  session.reset();
}

}  // namespace vorlune::bench

#else

namespace vorlune::bench {

void RegisterComponentContenders(Catalog& catalog, const Settings&, const Workloads&) {
  catalog.skipped.push_back("component calls: the component libraries are not built in this tree");
}

void ReleaseComponentContenders() {}

}  // namespace vorlune::bench

#endif
