#include "platform/host/host_commands.h"

#include <cinttypes>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host_command_line.h"
#include "platform/platform_error.h"
#include "platform/registry_file.h"
#include "platform/registry_lookup.h"
#include "tool_support/terminal_text.h"
#include "tool_support/tool_notices.h"
#include "vorlune/component.h"
#include "vorlune/message.h"
#include "vorlune/utf.h"
#include "vorlune/version.h"

namespace vorlune::host {
namespace {

// The codes the platform and the component libraries return, each with its name as the
// diagnostics print it; the macro writes each name once, from the code itself.
struct NamedCode {
  HRESULT code;
  std::string_view name;
};
#define VORLUNE_NAMED(code) \
  { code, #code }
constexpr NamedCode kNamedCodes[] = {
    VORLUNE_NAMED(E_NOTIMPL),
    VORLUNE_NAMED(E_NOINTERFACE),
    VORLUNE_NAMED(E_POINTER),
    VORLUNE_NAMED(E_FAIL),
    VORLUNE_NAMED(E_UNEXPECTED),
    VORLUNE_NAMED(E_ACCESSDENIED),
    VORLUNE_NAMED(E_OUTOFMEMORY),
    VORLUNE_NAMED(E_INVALIDARG),
    VORLUNE_NAMED(CLASS_E_NOAGGREGATION),
    VORLUNE_NAMED(CLASS_E_CLASSNOTAVAILABLE),
    VORLUNE_NAMED(REGDB_E_READREGDB),
    VORLUNE_NAMED(REGDB_E_WRITEREGDB),
    VORLUNE_NAMED(REGDB_E_INVALIDVALUE),
    VORLUNE_NAMED(REGDB_E_CLASSNOTREG),
    VORLUNE_NAMED(CO_E_CLASSSTRING),
    VORLUNE_NAMED(CO_E_DLLNOTFOUND),
    VORLUNE_NAMED(CO_E_ERRORINDLL),
    VORLUNE_NAMED(DISP_E_UNKNOWNINTERFACE),
    VORLUNE_NAMED(DISP_E_MEMBERNOTFOUND),
    VORLUNE_NAMED(DISP_E_PARAMNOTFOUND),
    VORLUNE_NAMED(DISP_E_TYPEMISMATCH),
    VORLUNE_NAMED(DISP_E_UNKNOWNNAME),
    VORLUNE_NAMED(DISP_E_NONAMEDARGS),
    VORLUNE_NAMED(DISP_E_OVERFLOW),
    VORLUNE_NAMED(DISP_E_BADPARAMCOUNT),
    VORLUNE_NAMED(DISP_E_PARAMNOTOPTIONAL),
    VORLUNE_NAMED(RPC_E_WRONG_THREAD),
};
#undef VORLUNE_NAMED

std::string_view NameOf(HRESULT code) {
  for (const NamedCode& named : kNamedCodes) {
    if (named.code == code) return named.name;
  }
  return "HRESULT";
}

// "vorlune-host: what: detail (NAME 0x8XXXXXXX)"
void Diagnose(std::FILE* errors, std::string_view what, HRESULT code, std::string_view detail) {
  std::fprintf(errors, "vorlune-host: %.*s", static_cast<int>(what.size()), what.data());
  if (!detail.empty())
    std::fprintf(errors, ": %.*s", static_cast<int>(detail.size()), detail.data());
  const std::string_view name = NameOf(code);
  std::fprintf(errors, " (%.*s 0x%08" PRIX32 ")\n", static_cast<int>(name.size()), name.data(),
               static_cast<std::uint32_t>(code));
}

struct BstrDeleter {
  void operator()(OLECHAR* text) const noexcept { SysFreeString(text); }
};
using UniqueBstr = std::unique_ptr<OLECHAR, BstrDeleter>;

UniqueBstr MakeBstr(std::string_view utf8) {
  const Text text = Utf8ToUtf16(utf8);
  UniqueBstr made(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!made) throw std::bad_alloc();
  return made;
}

platform::RegistryScope ScopeOf(const HostInvocation& invocation) {
  return invocation.system ? platform::RegistryScope::kSystem : platform::RegistryScope::kUser;
}

std::string_view ScopeName(platform::RegistryScope scope) {
  return scope == platform::RegistryScope::kSystem ? "system" : "user";
}

// The registry of `scope` as it stands, or nullopt when it cannot be read (the registration
// that follows then says why).
std::optional<platform::RegistryDocument> Snapshot(platform::RegistryScope scope) {
  try {
    return platform::ReadRegistry(platform::RegistryPath(scope));
  } catch (const platform::PlatformError&) {
    return std::nullopt;
  }
}

int Register(const HostInvocation& invocation, std::FILE* out, std::FILE* errors) {
  const bool registering = invocation.command == Command::kRegisterLibrary;
  const std::string library(invocation.library);
  const DWORD flags = invocation.system ? VOR_REGISTER_SYSTEM : 0;
  const std::optional<platform::RegistryDocument> before = Snapshot(ScopeOf(invocation));
  const HRESULT result = registering ? VorRegisterLibraryEx(library.c_str(), flags)
                                     : VorUnregisterLibraryEx(library.c_str(), flags);
  if (FAILED(result)) {
    Diagnose(errors, std::string(registering ? "cannot register " : "cannot unregister ") + library,
             result, VorGetLastErrorText());
    return kExitTrouble;
  }
  const char* scope = invocation.system ? " for all users" : "";
  if (!registering && result == S_FALSE) {
    // The class now names another copy: its registration stays, and the text says whose.
    std::fprintf(out, "%s%s\n", VorGetLastErrorText(), scope);
  } else if (before && before == Snapshot(ScopeOf(invocation))) {
    std::fprintf(out, "%s %s%s\n", library.c_str(),
                 registering ? "is already registered" : "was not registered", scope);
  } else {
    std::fprintf(out, "%s %s%s\n", registering ? "registered" : "unregistered", library.c_str(),
                 scope);
  }
  return kExitSuccess;
}

// The name and version of type library `libid`, from its "TypeLib\{libid}\<version>" key.
std::string TypeLibraryOf(const platform::RegistryDocument& registry, const std::string& libid) {
  const std::string prefix = "TypeLib\\" + libid + "\\";
  for (const platform::RegistryKey& key : registry.keys()) {
    if (key.path.size() <= prefix.size() ||
        !platform::RegistryNamesEqual(std::string_view(key.path).substr(0, prefix.size()),
                                      prefix)) {
      continue;
    }
    const std::string version = key.path.substr(prefix.size());
    if (version.find('\\') != std::string::npos) continue;
    const std::string* name = registry.FindValue(key.path, platform::kDefaultValueName);
    return (name != nullptr ? *name : "?") + " " + version;
  }
  return "?";
}

std::string DefaultValue(const platform::RegistryDocument& registry, const std::string& key) {
  const std::string* found = registry.FindValue(key, platform::kDefaultValueName);
  return found != nullptr ? *found : "?";
}

// "class {CLSID} Tallyspeak 1.0, Apartment, type library Vorlune 2.0: /path" for each class
// with a server, then "identifier Vorlune.Tallyspeak: {CLSID}" for each identifier.
std::vector<std::string> Entries(const platform::RegistryDocument& registry) {
  std::vector<std::string> entries;
  constexpr std::string_view kClassPrefix = "CLSID\\";
  constexpr std::string_view kServerSuffix = "\\InprocServer32";
  for (const platform::RegistryKey& key : registry.keys()) {
    const std::string_view path = key.path;
    if (path.size() <= kClassPrefix.size() + kServerSuffix.size() ||
        !platform::RegistryNamesEqual(path.substr(0, kClassPrefix.size()), kClassPrefix) ||
        !platform::RegistryNamesEqual(path.substr(path.size() - kServerSuffix.size()),
                                      kServerSuffix)) {
      continue;
    }
    const std::string class_key(path.substr(0, path.size() - kServerSuffix.size()));
    const std::string* threading = registry.FindValue(key.path, "ThreadingModel");
    entries.push_back("class " + class_key.substr(kClassPrefix.size()) + " " +
                      DefaultValue(registry, class_key) + " " +
                      DefaultValue(registry, class_key + "\\Version") + ", " +
                      (threading != nullptr ? *threading : "?") + ", type library " +
                      TypeLibraryOf(registry, DefaultValue(registry, class_key + "\\TypeLib")) +
                      ": " + DefaultValue(registry, key.path));
  }
  for (const platform::RegistryKey& key : registry.keys()) {
    // An identifier is a top-level key with a CLSID subkey: "<identifier>\CLSID".
    const std::size_t separator = key.path.find('\\');
    if (separator == std::string::npos || key.path.find('\\', separator + 1) != std::string::npos ||
        !platform::RegistryNamesEqual(std::string_view(key.path).substr(separator + 1), "CLSID") ||
        platform::RegistryNamesEqual(std::string_view(key.path).substr(0, separator), "CLSID")) {
      continue;
    }
    entries.push_back("identifier " + key.path.substr(0, separator) + ": " +
                      DefaultValue(registry, key.path));
  }
  return entries;
}

// A line of the listing, its control characters masked: the values are as the registry file
// holds them, whoever wrote it.
void PrintLine(std::FILE* out, std::string_view scope, const std::string& line) {
  const std::string shown =
      std::string(scope) + " " + tool_support::MaskControlCharacters(line) + "\n";
  std::fwrite(shown.data(), 1, shown.size(), out);
}

bool ListScope(platform::RegistryScope scope, std::FILE* out, std::FILE* errors) {
  std::filesystem::path path;
  platform::RegistryDocument registry;
  try {
    path = platform::RegistryPath(scope);
    registry = platform::ReadRegistry(path);
  } catch (const platform::PlatformError& error) {
    Diagnose(errors, "cannot read the " + std::string(ScopeName(scope)) + " registry", error.code(),
             error.what());
    return false;
  }
  const std::vector<std::string> entries = Entries(registry);
  PrintLine(out, ScopeName(scope),
            "registry " + path.string() + (entries.empty() ? ": no classes registered" : ""));
  for (const std::string& entry : entries) PrintLine(out, ScopeName(scope), entry);
  return true;
}

// The user's registry first, as activation consults it, then the system's.
int List(const HostInvocation& invocation, std::FILE* out, std::FILE* errors) {
  const bool user_listed =
      invocation.system || ListScope(platform::RegistryScope::kUser, out, errors);
  const bool system_listed = ListScope(platform::RegistryScope::kSystem, out, errors);
  return user_listed && system_listed ? kExitSuccess : kExitTrouble;
}

struct MessageCounter {
  std::FILE* errors;
  std::size_t count = 0;
};

void PrintMessage(void* context, const VorMessage* message) {
  auto* counter = static_cast<MessageCounter*>(context);
  const MessageBox box{TextView(message->text, message->text_length),
                       TextView(message->title, message->title_length), message->icon};
  const std::string line = RenderMessageLine(box) + "\n";
  std::fwrite(line.data(), 1, line.size(), counter->errors);
  ++counter->count;
}

// Releases the object, then lets activation unload what nothing uses any more.
struct ObjectReference {
  IDispatch* object = nullptr;
  ~ObjectReference() {
    if (object != nullptr) object->lpVtbl->Release(object);
    CoFreeUnusedLibraries();
  }
};

// Creates an object of the class `name` (an identifier, or a class ID in braces) into
// `reference`; false, having said why, when there is none.
bool CreateObject(std::string_view name, ObjectReference& reference, CLSID& clsid,
                  std::FILE* errors) {
  const std::string object_name(name);
  const UniqueBstr object_text = MakeBstr(name);
  const bool by_class_id = object_name.starts_with("{");
  HRESULT result = by_class_id ? CLSIDFromString(object_text.get(), &clsid)
                               : CLSIDFromProgID(object_text.get(), &clsid);
  if (FAILED(result)) {
    Diagnose(errors, "cannot find the class " + object_name, result,
             by_class_id ? "not a class ID in braces" : VorGetLastErrorText());
    return false;
  }
  result = CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                            reinterpret_cast<void**>(&reference.object));
  if (FAILED(result)) {
    Diagnose(errors, "cannot create an object of " + object_name, result, VorGetLastErrorText());
    return false;
  }
  return true;
}

// Whether `object` answers to `iid`, an interface of type `Interface`: the reference the
// question adds is released through that interface's own table, since calling a function
// through a pointer of another type is undefined.
template <class Interface>
bool Answers(IDispatch* object, const IID& iid) {
  Interface* answer = nullptr;
  if (FAILED(object->lpVtbl->QueryInterface(object, &iid, reinterpret_cast<void**>(&answer)))) {
    return false;
  }
  answer->lpVtbl->Release(answer);
  return true;
}

// The method's own name, known by the interface the object answers to; empty for another
// class's object.
std::string_view OwnMethodName(IDispatch* object) {
  if (Answers<_Tallyspeak2>(object, IID__Tallyspeak2)) return "fchange";
  if (Answers<_Tallyspeak1>(object, IID__Tallyspeak1)) return "fChange";
  return {};
}

// The library serving `clsid`, found as activation found it; "?" when the registry changed
// meanwhile so that it no longer names one or cannot be read.
std::string ServerOf(const CLSID& clsid) {
  try {
    return platform::FindRegisteredServer(clsid).value_or("?");
  } catch (const platform::PlatformError&) {
    return "?";
  }
}

// The dispatch ID of `method`; false, having said why, when the object has no such method.
// Names match in any letter case: when the one given is not the method's own, standard error
// says which method of which library answers it (fChange given to version 2 calls fchange).
bool FindMethod(IDispatch* object, const CLSID& clsid, const HostInvocation& invocation,
                DISPID& member, std::FILE* errors) {
  const UniqueBstr method = MakeBstr(invocation.method);
  LPOLESTR names[] = {method.get()};
  const HRESULT result =
      object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(result)) {
    Diagnose(errors,
             std::string(invocation.object) + " has no method " + std::string(invocation.method),
             result, "");
    return false;
  }
  const std::string_view own = OwnMethodName(object);
  if (!own.empty() && own != invocation.method) {
    const std::string server = tool_support::MaskControlCharacters(ServerOf(clsid));
    std::fprintf(errors,
                 "vorlune-host: calling %.*s of %s for %.*s (method names match in any letter "
                 "case)\n",
                 static_cast<int>(own.size()), own.data(), server.c_str(),
                 static_cast<int>(invocation.method.size()), invocation.method.data());
  }
  return true;
}

// The arguments as Invoke takes them, last first; `texts` keeps the texts they point to.
struct CallArguments {
  std::vector<UniqueBstr> texts;
  std::vector<VARIANT> variants;
};

CallArguments MakeArguments(const std::vector<CallArgument>& given) {
  CallArguments made;
  made.variants.resize(given.size());
  for (std::size_t i = 0; i < given.size(); ++i) {
    VARIANT& argument = made.variants[given.size() - 1 - i];
    VariantInit(&argument);
    switch (given[i].kind) {
      case CallArgument::Kind::kText:
        made.texts.push_back(MakeBstr(given[i].text));
        argument.vt = VT_BSTR;
        argument.bstrVal = made.texts.back().get();
        break;
      case CallArgument::Kind::kFlag:
        argument.vt = VT_BOOL;
        argument.boolVal = given[i].flag;
        break;
      case CallArgument::Kind::kMissing:
        argument.vt = VT_ERROR;
        argument.scode = DISP_E_PARAMNOTFOUND;
        break;
    }
  }
  return made;
}

// Invokes `member` with the arguments into `value`, the message boxes it shows written to
// `errors` and counted in `messages`; a failure is diagnosed and returned.
HRESULT InvokeMethod(IDispatch* object, DISPID member, const HostInvocation& invocation,
                     VARIANT& value, MessageCounter& messages) {
  CallArguments arguments = MakeArguments(invocation.arguments);
  DISPPARAMS params{arguments.variants.data(), nullptr,
                    static_cast<UINT>(arguments.variants.size()), 0};
  UINT argument_error = 0;
  VorSetMessageSink(PrintMessage, &messages);
  const HRESULT result =
      object->lpVtbl->Invoke(object, member, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                             &params, &value, nullptr, &argument_error);
  VorSetMessageSink(nullptr, nullptr);
  if (FAILED(result)) {
    std::string detail;
    if (result == DISP_E_TYPEMISMATCH || result == DISP_E_OVERFLOW ||
        result == DISP_E_PARAMNOTOPTIONAL) {
      // Invoke names the argument by its index in the reversed list.
      detail = "argument " + std::to_string(arguments.variants.size() - argument_error);
    }
    Diagnose(messages.errors, "calling " + std::string(invocation.method) + " failed", result,
             detail);
  }
  return result;
}

// The result as one line: its text, or nothing for an empty result. Frees `value`.
void PrintResult(VARIANT& value, std::FILE* out) {
  std::string line;
  if (value.vt == VT_BSTR) AppendUtf8(line, TextView(value.bstrVal, SysStringLen(value.bstrVal)));
  line += '\n';
  VariantClear(&value);
  std::fwrite(line.data(), 1, line.size(), out);
}

int Call(const HostInvocation& invocation, std::FILE* out, std::FILE* errors) {
  ObjectReference reference;
  CLSID clsid{};
  DISPID member = DISPID_UNKNOWN;
  if (!CreateObject(invocation.object, reference, clsid, errors) ||
      !FindMethod(reference.object, clsid, invocation, member, errors)) {
    return kExitTrouble;
  }
  VARIANT value;
  VariantInit(&value);
  MessageCounter messages{errors};
  if (FAILED(InvokeMethod(reference.object, member, invocation, value, messages))) {
    return kExitTrouble;
  }
  PrintResult(value, out);
  return messages.count > 0 ? kExitTrouble : kExitSuccess;
}

}  // namespace

int RunHost(std::span<const char* const> args, std::FILE* out, std::FILE* errors) {
  const HostParseResult parsed = ParseHostCommandLine(args);
  if (!parsed.ok) {
    std::fprintf(errors, "vorlune-host: %s\nTry 'vorlune-host --help' for more information.\n",
                 parsed.problem.c_str());
    return kExitUsage;
  }
  const HostInvocation& invocation = parsed.invocation;
  switch (invocation.command) {
    case Command::kHelp: {
      const std::string help = HostHelpText(invocation.help_topic);
      std::fwrite(help.data(), 1, help.size(), out);
      return kExitSuccess;
    }
    case Command::kVersion: {
      const std::string version = std::string("vorlune-host " VORLUNE_VERSION_STRING "\n")
                                      .append(tool_support::kLegalNotice);
      std::fwrite(version.data(), 1, version.size(), out);
      return kExitSuccess;
    }
    case Command::kRegisterLibrary:
    case Command::kUnregisterLibrary:
      return Register(invocation, out, errors);
    case Command::kList:
      return List(invocation, out, errors);
    case Command::kCall:
      return Call(invocation, out, errors);
  }
  return kExitUsage;
}

}  // namespace vorlune::host
