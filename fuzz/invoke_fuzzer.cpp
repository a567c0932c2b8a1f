// Fuzzes IDispatch::Invoke of both component libraries, loaded as a host loads them, with
// fuzzed argument counts, types and values. Input, one item a line:
//   first line   version (2 or 1), then optionally dispid, flags, named-argument count and
//                0/1 switches for a NULL riid, NULL params, NULL result, NULL argument-error
//   then         one argument a line, first argument first: a type word and its value
//                (bstr TEXT, nullbstr, empty, null, missing, bool N, error N, i1 .. ui8 N, int N,
//                uint N, r4 X, r8 X, cy COUNT, date X, dispatch, unknown, vt N, byref TYPE VALUE)
// Checks: never a crash; an HRESULT of the documented set; on success a result of the
// documented type, on failure VT_EMPTY; the argument index within the arguments; the
// arguments left as they were; the same outcome on a second call; and, for arguments the C++
// method takes as they are, the C++ method's result and message boxes. The early-bound method
// slot and GetIDsOfNames are checked the same way.
#include <dlfcn.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "tests/support/box_recorder.h"
#include "vorlune/component.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace {

using vorlune::Text;
using vorlune::TextView;
using vorlune::test_support::ShownBox;

// ---- The two libraries and a recorder for the boxes their objects show. ----

std::vector<ShownBox>& Boxes() {
  static std::vector<ShownBox> boxes;
  return boxes;
}

void RecordBox(void*, const VorMessage* message) {
  Boxes().push_back({Text(message->text, message->text_length),
                     Text(message->title, message->title_length), message->icon});
}

struct Library {
  IClassFactory* factory = nullptr;
  const CLSID* clsid;
  const IID* iid;
};

Library Load(const char* path, const CLSID* clsid, const IID* iid) {
  void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) std::fprintf(stderr, "invoke_fuzzer: %s\n", ::dlerror());
  FUZZ_CHECK(handle != nullptr);
  const auto get_class_object =
      reinterpret_cast<VorDllGetClassObject>(::dlsym(handle, "DllGetClassObject"));
  FUZZ_CHECK(get_class_object != nullptr);
  Library library{nullptr, clsid, iid};
  FUZZ_CHECK(get_class_object(clsid, &IID_IClassFactory,
                              reinterpret_cast<void**>(&library.factory)) == S_OK);
  return library;
}

// Loaded once, kept for the whole run; the objects are made afresh for every input.
const Library& TheLibrary(int version) {
  static const Library version2 =
      Load(VORLUNE_FUZZ_SERVER_V2, &CLSID_Tallyspeak2, &IID__Tallyspeak2);
  static const Library version1 =
      Load(VORLUNE_FUZZ_SERVER_V1, &CLSID_Tallyspeak1, &IID__Tallyspeak1);
  static const bool sink_set = (VorSetMessageSink(RecordBox, nullptr), true);
  (void)sink_set;
  return version == 1 ? version1 : version2;
}

// ---- Reading the input. ----

std::vector<std::string_view> Lines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    lines.push_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// Splits off the first blank-separated word.
std::string_view Word(std::string_view& line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view word = line.substr(0, end);
  line.remove_prefix(end);
  if (!line.empty()) line.remove_prefix(1);
  return word;
}

// A number in C's notation (decimal, 0x hex, a sign); 0 when there is none.
std::int64_t Integer(std::string_view text) {
  const std::string copy(text);
  return static_cast<std::int64_t>(std::strtoull(copy.c_str(), nullptr, 0));
}

double Real(std::string_view text) {
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

struct Header {
  int version = 2;
  DISPID member = VORLUNE_DISPID_METHOD;
  WORD flags = DISPATCH_METHOD;
  UINT named = 0;
  bool riid_not_null_guid = false;
  bool params_null = false;
  bool result_null = false;
  bool argument_error_null = false;
};

Header ReadHeader(std::string_view line) {
  Header header;
  header.version = Integer(Word(line)) == 1 ? 1 : 2;
  if (const std::string_view w = Word(line); !w.empty())
    header.member = static_cast<DISPID>(Integer(w));
  if (const std::string_view w = Word(line); !w.empty())
    header.flags = static_cast<WORD>(Integer(w));
  if (const std::string_view w = Word(line); !w.empty())
    header.named = static_cast<UINT>(Integer(w) & 7);
  header.riid_not_null_guid = Integer(Word(line)) != 0;
  header.params_null = Integer(Word(line)) != 0;
  header.result_null = Integer(Word(line)) != 0;
  header.argument_error_null = Integer(Word(line)) != 0;
  return header;
}

// The arguments' storage: variants and whatever their pointers point at, owned here.
class Arguments {
 public:
  ~Arguments() {
    for (BSTR text : texts_) SysFreeString(text);
  }

  // Appends the argument of one input line.
  void Add(std::string_view line) {
    VARIANT value;
    VariantInit(&value);
    Fill(value, line, 0);
    declared_.push_back(value);
  }

  std::vector<VARIANT>& declared() { return declared_; }

 private:
  void Fill(VARIANT& value, std::string_view line, int depth) {
    const std::string_view type = Word(line);
    if (type == "bstr" || type == "nullbstr") {
      value.vt = VT_BSTR;
      value.bstrVal = type == "bstr" ? Bstr(vorlune::fuzz::DecodeFuzzText(line)) : nullptr;
      return;
    }
    if (type == "missing") {
      value.vt = VT_ERROR;
      value.scode = DISP_E_PARAMNOTFOUND;
      return;
    }
    if (type == "empty") return;
    if (type == "bool") {
      value.vt = VT_BOOL;
      value.boolVal = static_cast<VARIANT_BOOL>(Integer(line));
      return;
    }
    if (type == "byref" && depth < 2) {
      // Storage for the referenced value; its pointer stays valid for the whole input.
      VARIANT& target = *references_.emplace_back(std::make_unique<VARIANT>());
      VariantInit(&target);
      std::string_view inner = line;
      const std::string_view inner_type = Word(inner);
      Fill(target, line, depth + 1);
      if (inner_type == "variant") {
        value.vt = VT_BYREF | VT_VARIANT;
        value.pvarVal = &target;
      } else {
        value.vt = static_cast<VARTYPE>(VT_BYREF | target.vt);
        value.byref = &target.llVal;
      }
      return;
    }
    if (type == "variant") {
      Fill(value, line, depth + 1);
      return;
    }
    const std::int64_t number = Integer(line);
    if (type == "null") {
      value.vt = VT_NULL;
    } else if (type == "error") {
      value.vt = VT_ERROR;
      value.scode = static_cast<SCODE>(number);
    } else if (type == "i1") {
      value.vt = VT_I1;
      value.cVal = static_cast<char>(number);
    } else if (type == "i2") {
      value.vt = VT_I2;
      value.iVal = static_cast<SHORT>(number);
    } else if (type == "i4" || type == "int") {
      value.vt = type == "i4" ? VT_I4 : VT_INT;
      value.lVal = static_cast<LONG>(number);
    } else if (type == "i8") {
      value.vt = VT_I8;
      value.llVal = number;
    } else if (type == "ui1") {
      value.vt = VT_UI1;
      value.bVal = static_cast<BYTE>(number);
    } else if (type == "ui2") {
      value.vt = VT_UI2;
      value.uiVal = static_cast<USHORT>(number);
    } else if (type == "ui4" || type == "uint") {
      value.vt = type == "ui4" ? VT_UI4 : VT_UINT;
      value.ulVal = static_cast<ULONG>(number);
    } else if (type == "ui8") {
      value.vt = VT_UI8;
      value.ullVal = static_cast<ULONGLONG>(number);
    } else if (type == "r4") {
      value.vt = VT_R4;
      value.fltVal = static_cast<FLOAT>(Real(line));
    } else if (type == "r8" || type == "date") {
      value.vt = type == "r8" ? VT_R8 : VT_DATE;
      value.dblVal = Real(line);
    } else if (type == "cy") {
      value.vt = VT_CY;
      value.cyVal.int64 = number;
    } else if (type == "dispatch") {
      value.vt = VT_DISPATCH;
      value.pdispVal = nullptr;
    } else if (type == "unknown") {
      value.vt = VT_UNKNOWN;
      value.punkVal = nullptr;
    } else {
      // Any other type number, with a payload that points nowhere: a reference is never
      // followed for a type the method does not take, and a value is only looked at.
      value.vt = static_cast<VARTYPE>(number & ~VT_BYREF);
      value.llVal = 0;
    }
  }

  BSTR Bstr(TextView text) {
    BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    FUZZ_CHECK(made != nullptr);
    texts_.push_back(made);
    return made;
  }

  std::vector<VARIANT> declared_;
  std::vector<std::unique_ptr<VARIANT>> references_;
  std::vector<BSTR> texts_;
};

// ---- The checks. ----

// True when the C++ method takes every argument unchanged: a text parameter gets a BSTR, and a
// flag parameter a VT_BOOL; either may be VT_EMPTY or left out, except the first.
bool TakenUnchanged(int version, const std::vector<VARIANT>& declared) {
  const std::size_t parameters = version == 2 ? 5 : 3;
  const std::size_t flag_position = version == 2 ? 2 : 1;
  if (declared.empty() || declared.size() > parameters) return false;
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const VARIANT& value = declared[i];
    const bool left_out = value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
    if (left_out && i == 0) return false;
    if (!left_out && value.vt != VT_EMPTY && value.vt != (i == flag_position ? VT_BOOL : VT_BSTR)) {
      return false;
    }
  }
  return true;
}

struct Outcome {
  HRESULT code;
  VARTYPE type;
  Text text;
  UINT argument_error;
  std::vector<ShownBox> boxes;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

bool Documented(HRESULT code) {
  for (const HRESULT known : {S_OK, DISP_E_MEMBERNOTFOUND, DISP_E_UNKNOWNINTERFACE, E_INVALIDARG,
                              DISP_E_PARAMNOTFOUND, DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL,
                              DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW, E_OUTOFMEMORY}) {
    if (code == known) return true;
  }
  return false;
}

std::vector<unsigned char> Bytes(const std::vector<VARIANT>& values) {
  std::vector<unsigned char> out(values.size() * sizeof(VARIANT));
  if (!values.empty()) std::memcpy(out.data(), values.data(), out.size());
  return out;
}

Outcome CallInvoke(IDispatch* object, const Header& header, std::vector<VARIANT>& reversed,
                   std::vector<DISPID>& named) {
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(),
                    named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                    static_cast<UINT>(named.size())};
  VARIANT result;
  // Garbage in the result beforehand: Invoke overwrites it without reading it.
  std::memset(&result, 0xA5, sizeof result);
  UINT argument_error = 0xFFFFFFFF;
  const GUID not_null = IID_IDispatch;
  Boxes().clear();
  const HRESULT code = object->lpVtbl->Invoke(
      object, header.member, header.riid_not_null_guid ? &not_null : &IID_NULL, LOCALE_USER_DEFAULT,
      header.flags, header.params_null ? nullptr : &params, header.result_null ? nullptr : &result,
      nullptr, header.argument_error_null ? nullptr : &argument_error);
  Outcome outcome{code, VT_EMPTY, {}, argument_error, Boxes()};
  FUZZ_CHECK(Documented(code));
  if (!header.result_null) {
    outcome.type = result.vt;
    if (result.vt == VT_BSTR) outcome.text = Text(result.bstrVal, SysStringLen(result.bstrVal));
    if (FAILED(code)) FUZZ_CHECK(result.vt == VT_EMPTY);
    FUZZ_CHECK(VariantClear(&result) == S_OK);
  }
  // A first argument that is not given at all (only others named) has no index.
  const bool indexed = code == DISP_E_TYPEMISMATCH || code == DISP_E_OVERFLOW ||
                       code == DISP_E_PARAMNOTFOUND ||
                       (code == DISP_E_PARAMNOTOPTIONAL && named.empty());
  if (indexed && !header.argument_error_null) FUZZ_CHECK(argument_error < reversed.size());
  return outcome;
}

TextView TextArgument(const std::vector<VARIANT>& declared, std::size_t position) {
  if (position >= declared.size() || declared[position].vt != VT_BSTR) return {};
  const BSTR text = declared[position].bstrVal;
  return TextView(text, SysStringLen(text));
}

VARIANT_BOOL FlagArgument(const std::vector<VARIANT>& declared, std::size_t position) {
  if (position >= declared.size() || declared[position].vt != VT_BOOL) return VARIANT_FALSE;
  return declared[position].boolVal;
}

// What the C++ class gives for arguments it takes unchanged: a result as Invoke returns it.
Outcome Expected(int version, const std::vector<VARIANT>& declared) {
  vorlune::test_support::BoxRecorder recorder;
  Outcome expected{S_OK, VT_BSTR, {}, 0xFFFFFFFF, {}};
  if (version == 2) {
    const vorlune::v2::Tallyspeak speller(recorder.Sink());
    const vorlune::Variant result = speller.fchange(
        TextArgument(declared, 0), TextArgument(declared, 1), FlagArgument(declared, 2),
        TextArgument(declared, 3), TextArgument(declared, 4));
    if (result.is_empty()) expected.type = VT_EMPTY;
    expected.text = Text(result.text());
  } else {
    vorlune::v1::Tallyspeak speller(recorder.Sink());
    expected.text = speller.fChange(TextArgument(declared, 0), FlagArgument(declared, 1),
                                    TextArgument(declared, 2));
  }
  expected.boxes = recorder.Take();
  return expected;
}

// The early-bound slot with the same texts and flags.
Outcome CallMethod(IDispatch* object, int version, const std::vector<VARIANT>& declared) {
  const auto bstr = [&](std::size_t position) {
    return position < declared.size() && declared[position].vt == VT_BSTR
               ? declared[position].bstrVal
               : nullptr;
  };
  Outcome outcome{S_OK, VT_BSTR, {}, 0xFFFFFFFF, {}};
  Boxes().clear();
  if (version == 2) {
    _Tallyspeak2* method = nullptr;
    FUZZ_CHECK(object->lpVtbl->QueryInterface(object, &IID__Tallyspeak2,
                                              reinterpret_cast<void**>(&method)) == S_OK);
    VARIANT result;
    outcome.code = method->lpVtbl->fchange(method, bstr(0), bstr(1), FlagArgument(declared, 2),
                                           bstr(3), bstr(4), &result);
    outcome.type = result.vt;
    if (result.vt == VT_BSTR) outcome.text = Text(result.bstrVal, SysStringLen(result.bstrVal));
    VariantClear(&result);
    method->lpVtbl->Release(method);
  } else {
    _Tallyspeak1* method = nullptr;
    FUZZ_CHECK(object->lpVtbl->QueryInterface(object, &IID__Tallyspeak1,
                                              reinterpret_cast<void**>(&method)) == S_OK);
    BSTR result = nullptr;
    outcome.code =
        method->lpVtbl->fChange(method, bstr(0), FlagArgument(declared, 1), bstr(2), &result);
    outcome.text = Text(result, SysStringLen(result));
    SysFreeString(result);
    method->lpVtbl->Release(method);
  }
  outcome.boxes = Boxes();
  return outcome;
}

// GetIDsOfNames resolves exactly the method's name in any ASCII letter case.
void CheckNames(IDispatch* object, int version, TextView name) {
  const std::u16string_view method = version == 2 ? u"fchange" : u"fChange";
  bool same = name.size() == method.size();
  for (std::size_t i = 0; same && i < name.size(); ++i) {
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c; };
    same = fold(name[i]) == fold(method[i]);
  }
  // A NUL inside the name ends it, as the C string it is passed as.
  Text terminated(name.substr(0, name.find(u'\0')));
  if (terminated.size() != name.size()) return;
  LPOLESTR names[] = {terminated.data()};
  DISPID id = 0;
  const HRESULT code =
      object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  FUZZ_CHECK(code == (same ? S_OK : DISP_E_UNKNOWNNAME));
  FUZZ_CHECK(id == (same ? VORLUNE_DISPID_METHOD : DISPID_UNKNOWN));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> lines =
      Lines(std::string_view(reinterpret_cast<const char*>(data), size));
  const Header header = ReadHeader(lines.empty() ? std::string_view() : lines[0]);
  Arguments arguments;
  for (std::size_t i = 1; i < lines.size() && i <= 8; ++i) arguments.Add(lines[i]);
  std::vector<VARIANT>& declared = arguments.declared();
  std::vector<VARIANT> reversed(declared.rbegin(), declared.rend());
  std::vector<DISPID> named(std::min<std::size_t>(header.named, reversed.size()), 0);

  const Library& library = TheLibrary(header.version);
  IDispatch* object = nullptr;
  FUZZ_CHECK(library.factory->lpVtbl->CreateInstance(library.factory, nullptr, &IID_IDispatch,
                                                     reinterpret_cast<void**>(&object)) == S_OK);

  const std::vector<unsigned char> before = Bytes(reversed);
  const Outcome first = CallInvoke(object, header, reversed, named);
  FUZZ_CHECK(Bytes(reversed) == before);
  FUZZ_CHECK(CallInvoke(object, header, reversed, named) == first);

  if (SUCCEEDED(first.code) && !header.result_null) {
    FUZZ_CHECK(first.type == VT_BSTR || (header.version == 2 && first.type == VT_EMPTY));
  }
  const bool well_formed = header.member == VORLUNE_DISPID_METHOD &&
                           (header.flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0 &&
                           (header.flags & ~(DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0 &&
                           named.empty() && !header.riid_not_null_guid && !header.params_null;
  if (well_formed && TakenUnchanged(header.version, declared)) {
    Outcome expected = Expected(header.version, declared);
    if (header.result_null) {
      expected.type = VT_EMPTY;
      expected.text.clear();
    }
    FUZZ_CHECK(first == expected);
    FUZZ_CHECK(CallMethod(object, header.version, declared) == Expected(header.version, declared));
  }
  if (!declared.empty() && declared[0].vt == VT_BSTR) {
    CheckNames(object, header.version, TextArgument(declared, 0));
  }
  object->lpVtbl->Release(object);
  return 0;
}
