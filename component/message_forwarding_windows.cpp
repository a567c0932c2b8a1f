// Message boxes on Windows. A process on an interactive desktop shows a real modal box, which
// blocks the calling thread until the user presses OK. A process without one (a service, a
// scheduled task, any non-interactive window station) could never have the box answered, so
// there the box becomes one line for a debugger (OutputDebugStringW) and an entry in the
// application event log. The process decides which, not a setting.
#include <atomic>
#include <string>

#include "component/com_platform.h"
#include "component/message_forwarding.h"
#include "vorlune/utf.h"

namespace vorlune::component {
namespace {

bool HasInteractiveDesktop() noexcept {
  HWINSTA station = GetProcessWindowStation();
  if (station == nullptr) return false;
  USEROBJECTFLAGS flags{};
  DWORD needed = 0;
  if (!GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, &needed)) {
    return false;
  }
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

// NUL-terminated copies for the platform's functions.
std::wstring Terminated(TextView text) {
  return std::wstring(text.begin(), text.end());
}

void LogMessage(const MessageBox& box) {
  const Text line = Utf8ToUtf16(RenderMessageLine(box));
  const std::wstring terminated = Terminated(line) + L"\n";
  OutputDebugStringW(terminated.c_str());

  HANDLE source = RegisterEventSourceW(nullptr, L"Vorlune");
  if (source == nullptr) return;
  const std::wstring entry = Terminated(line);
  LPCWSTR strings[] = {entry.c_str()};
  const WORD type = box.icon == kIconCritical ? EVENTLOG_ERROR_TYPE : EVENTLOG_INFORMATION_TYPE;
  ReportEventW(source, type, 0, 0, nullptr, 1, 0, strings, nullptr);
  DeregisterEventSource(source);
}

// Set once a box could not be shown: the process has no display to show one on, and every
// later attempt would only fail again, slowly, before the message is logged anyway.
std::atomic<bool> boxes_unavailable{false};

void Show(const MessageBox& box) {
  if (boxes_unavailable.load(std::memory_order_relaxed) || !HasInteractiveDesktop()) {
    return LogMessage(box);
  }
  // The icon values are the platform's own: 16 MB_ICONERROR, 64 MB_ICONINFORMATION. A box with
  // only an OK button answers IDOK however the user closes it; any other answer means it was
  // not shown (a visible station without a display, where Wine answers -1), and then it is
  // logged, so that no report is lost.
  const int answer =
      MessageBoxW(nullptr, Terminated(box.text).c_str(), Terminated(box.title).c_str(),
                  MB_OK | static_cast<UINT>(box.icon));
  if (answer != IDOK) {
    boxes_unavailable.store(true, std::memory_order_relaxed);
    LogMessage(box);
  }
}

}  // namespace

// A plain function fits std::function's inline storage: making the sink allocates nothing.
MessageSink HostMessageSink() noexcept {
  return MessageSink(&Show);
}

}  // namespace vorlune::component
