#include "platform/host/host_commands.h"

#include <cinttypes>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/guid_text.h"
#include "platform/host/host_command_line.h"
#include "platform/platform_error.h"
#include "platform/registry_file.h"
#include "vorlune/component.h"
#include "vorlune/message.h"
#include "vorlune/utf.h"
#include "vorlune/version.h"

namespace vorlune::host {
namespace {

std::string_view NameOf(HRESULT code) {
  switch (code) {
    case E_NOTIMPL:
      return "E_NOTIMPL";
    case E_NOINTERFACE:
      return "E_NOINTERFACE";
    case E_POINTER:
      return "E_POINTER";
    case E_FAIL:
      return "E_FAIL";
    case E_UNEXPECTED:
      return "E_UNEXPECTED";
    case E_ACCESSDENIED:
      return "E_ACCESSDENIED";
    case E_OUTOFMEMORY:
      return "E_OUTOFMEMORY";
    case E_INVALIDARG:
      return "E_INVALIDARG";
    case CLASS_E_NOAGGREGATION:
      return "CLASS_E_NOAGGREGATION";
    case CLASS_E_CLASSNOTAVAILABLE:
      return "CLASS_E_CLASSNOTAVAILABLE";
    case REGDB_E_READREGDB:
      return "REGDB_E_READREGDB";
    case REGDB_E_WRITEREGDB:
      return "REGDB_E_WRITEREGDB";
    case REGDB_E_INVALIDVALUE:
      return "REGDB_E_INVALIDVALUE";
    case REGDB_E_CLASSNOTREG:
      return "REGDB_E_CLASSNOTREG";
    case CO_E_CLASSSTRING:
      return "CO_E_CLASSSTRING";
    case CO_E_DLLNOTFOUND:
      return "CO_E_DLLNOTFOUND";
    case CO_E_ERRORINDLL:
      return "CO_E_ERRORINDLL";
    case DISP_E_UNKNOWNINTERFACE:
      return "DISP_E_UNKNOWNINTERFACE";
    case DISP_E_MEMBERNOTFOUND:
      return "DISP_E_MEMBERNOTFOUND";
    case DISP_E_PARAMNOTFOUND:
      return "DISP_E_PARAMNOTFOUND";
    case DISP_E_TYPEMISMATCH:
      return "DISP_E_TYPEMISMATCH";
    case DISP_E_UNKNOWNNAME:
      return "DISP_E_UNKNOWNNAME";
    case DISP_E_NONAMEDARGS:
      return "DISP_E_NONAMEDARGS";
    case DISP_E_OVERFLOW:
      return "DISP_E_OVERFLOW";
    case DISP_E_BADPARAMCOUNT:
      return "DISP_E_BADPARAMCOUNT";
    case DISP_E_PARAMNOTOPTIONAL:
      return "DISP_E_PARAMNOTOPTIONAL";
    case RPC_E_WRONG_THREAD:
      return "RPC_E_WRONG_THREAD";
    default:
      return "HRESULT";
  }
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

int Register(const HostInvocation& invocation, std::FILE* out, std::FILE* errors) {
  const bool registering = invocation.command == Command::kRegisterLibrary;
  const std::string library(invocation.library);
  const DWORD flags = invocation.system ? VOR_REGISTER_SYSTEM : 0;
  const HRESULT result = registering ? VorRegisterLibraryEx(library.c_str(), flags)
                                     : VorUnregisterLibraryEx(library.c_str(), flags);
  if (FAILED(result)) {
    Diagnose(errors, std::string(registering ? "cannot register " : "cannot unregister ") + library,
             result, VorGetLastErrorText());
    return kExitTrouble;
  }
  std::fprintf(out, "%s %s%s\n", registering ? "registered" : "unregistered", library.c_str(),
               invocation.system ? " for all users" : "");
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

int List(const HostInvocation& invocation, std::FILE* out, std::FILE* errors) {
  std::filesystem::path path;
  platform::RegistryDocument registry;
  try {
    path = platform::RegistryPath(invocation.system ? platform::RegistryScope::kSystem
                                                    : platform::RegistryScope::kUser);
    registry = platform::ReadRegistry(path);
  } catch (const platform::PlatformError& error) {
    Diagnose(errors, "cannot read the registry", error.code(), error.what());
    return kExitTrouble;
  }
  std::fprintf(out, "registry %s\n", path.c_str());
  const auto value = [&](const std::string& key) -> std::string {
    const std::string* found = registry.FindValue(key, platform::kDefaultValueName);
    return found != nullptr ? *found : "?";
  };
  std::size_t shown = 0;
  for (const platform::RegistryKey& key : registry.keys()) {
    const std::string_view path_view = key.path;
    constexpr std::string_view kClassPrefix = "CLSID\\";
    constexpr std::string_view kServerSuffix = "\\InprocServer32";
    if (path_view.size() > kClassPrefix.size() + kServerSuffix.size() &&
        platform::RegistryNamesEqual(path_view.substr(0, kClassPrefix.size()), kClassPrefix) &&
        platform::RegistryNamesEqual(path_view.substr(path_view.size() - kServerSuffix.size()),
                                     kServerSuffix)) {
      const std::string class_key(path_view.substr(0, path_view.size() - kServerSuffix.size()));
      const std::string* threading = registry.FindValue(key.path, "ThreadingModel");
      std::fprintf(
          out, "class %s %s %s, %s, type library %s: %s\n",
          class_key.substr(kClassPrefix.size()).c_str(), value(class_key).c_str(),
          value(class_key + "\\Version").c_str(), threading != nullptr ? threading->c_str() : "?",
          TypeLibraryOf(registry, value(class_key + "\\TypeLib")).c_str(), value(key.path).c_str());
      ++shown;
    }
  }
  for (const platform::RegistryKey& key : registry.keys()) {
    // An identifier is a top-level key with a CLSID subkey: "<identifier>\CLSID".
    const std::size_t separator = key.path.find('\\');
    if (separator == std::string::npos || key.path.find('\\', separator + 1) != std::string::npos ||
        !platform::RegistryNamesEqual(std::string_view(key.path).substr(separator + 1), "CLSID") ||
        platform::RegistryNamesEqual(std::string_view(key.path).substr(0, separator), "CLSID")) {
      continue;
    }
    std::fprintf(out, "identifier %s: %s\n", key.path.substr(0, separator).c_str(),
                 value(key.path).c_str());
    ++shown;
  }
  if (shown == 0) std::fprintf(out, "no classes registered\n");
  return kExitSuccess;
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

int Call(const HostInvocation& invocation, std::FILE* out, std::FILE* errors) {
  const std::string object_name(invocation.object);
  const UniqueBstr object_text = MakeBstr(invocation.object);
  CLSID clsid{};
  const bool by_class_id = object_name.starts_with("{");
  HRESULT result = by_class_id ? CLSIDFromString(object_text.get(), &clsid)
                               : CLSIDFromProgID(object_text.get(), &clsid);
  if (FAILED(result)) {
    Diagnose(errors, "cannot find the class " + object_name, result,
             by_class_id ? "not a class ID in braces" : VorGetLastErrorText());
    return kExitTrouble;
  }
  ObjectReference reference;
  result = CoCreateInstance(&clsid, nullptr, CLSCTX_INPROC_SERVER, &IID_IDispatch,
                            reinterpret_cast<void**>(&reference.object));
  if (FAILED(result)) {
    Diagnose(errors, "cannot create an object of " + object_name, result, VorGetLastErrorText());
    return kExitTrouble;
  }
  IDispatch* object = reference.object;

  const UniqueBstr method = MakeBstr(invocation.method);
  LPOLESTR names[] = {method.get()};
  DISPID member = DISPID_UNKNOWN;
  result = object->lpVtbl->GetIDsOfNames(object, &IID_NULL, names, 1, LOCALE_USER_DEFAULT, &member);
  if (FAILED(result)) {
    Diagnose(errors, object_name + " has no method " + std::string(invocation.method), result, "");
    return kExitTrouble;
  }

  // The arguments go in last first; the texts stay alive until the call returns.
  std::vector<UniqueBstr> texts;
  std::vector<VARIANT> arguments(invocation.arguments.size());
  for (std::size_t i = 0; i < invocation.arguments.size(); ++i) {
    const CallArgument& given = invocation.arguments[i];
    VARIANT& argument = arguments[arguments.size() - 1 - i];
    VariantInit(&argument);
    switch (given.kind) {
      case CallArgument::Kind::kText:
        texts.push_back(MakeBstr(given.text));
        argument.vt = VT_BSTR;
        argument.bstrVal = texts.back().get();
        break;
      case CallArgument::Kind::kFlag:
        argument.vt = VT_BOOL;
        argument.boolVal = given.flag;
        break;
      case CallArgument::Kind::kMissing:
        argument.vt = VT_ERROR;
        argument.scode = DISP_E_PARAMNOTFOUND;
        break;
    }
  }
  DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
  VARIANT value;
  VariantInit(&value);
  UINT argument_error = 0;
  MessageCounter messages{errors};
  VorSetMessageSink(PrintMessage, &messages);
  result = object->lpVtbl->Invoke(object, member, &IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                  &params, &value, nullptr, &argument_error);
  VorSetMessageSink(nullptr, nullptr);
  if (FAILED(result)) {
    std::string detail;
    if (result == DISP_E_TYPEMISMATCH || result == DISP_E_OVERFLOW ||
        result == DISP_E_PARAMNOTOPTIONAL) {
      // Invoke names the argument by its index in the reversed list.
      detail = "argument " + std::to_string(arguments.size() - argument_error);
    }
    Diagnose(errors, "calling " + std::string(invocation.method) + " failed", result, detail);
    return kExitTrouble;
  }
  std::string line;
  if (value.vt == VT_BSTR) AppendUtf8(line, TextView(value.bstrVal, SysStringLen(value.bstrVal)));
  line += '\n';
  VariantClear(&value);
  std::fwrite(line.data(), 1, line.size(), out);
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
    case Command::kHelp:
      std::fwrite(HostHelpText(invocation.help_topic).data(), 1,
                  HostHelpText(invocation.help_topic).size(), out);
      return kExitSuccess;
    case Command::kVersion:
      std::fprintf(out, "vorlune-host %s\n", VORLUNE_VERSION_STRING);
      return kExitSuccess;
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
