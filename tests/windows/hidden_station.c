/* hidden-station [--same-station] [--debug-strings FILE] COMMAND LINE...
 * Runs the command line in a window station of its own, which is not visible (no WSF_VISIBLE:
 * no interactive desktop), the way a service or a scheduled job runs; waits for it and exits
 * with its exit status. A library that asks its process's window station whether a user can
 * see a window must take its non-interactive path there: a message box would wait forever.
 * With --debug-strings it also appends every text the command hands a debugger
 * (OutputDebugString) to FILE, as it came, in the ANSI code page. With --same-station the
 * command runs in this process's own window station, for the debug output alone. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

/* The command line after its first word, as CreateProcessW wants it. */
static wchar_t* AfterFirstWord(wchar_t* p) {
  int quoted = 0;
  for (; *p && (quoted || (*p != L' ' && *p != L'\t')); p++) {
    if (*p == L'"') quoted = !quoted;
  }
  while (*p == L' ' || *p == L'\t') p++;
  return p;
}

/* The system-wide debug-output monitor: OutputDebugString, when no debugger is attached,
 * waits for DBWIN_BUFFER_READY, writes its process ID and ANSI text into DBWIN_BUFFER and
 * signals DBWIN_DATA_READY. (Being the child's debugger would get the text too, but Wine
 * loses registers when a 64-bit C++ exception is first shown to a debugger.) */
typedef struct DebugOutput {
  DWORD process;
  char text[4096 - sizeof(DWORD)];
} DebugOutput;

typedef struct Monitor {
  HANDLE buffer_ready, data_ready, mapping;
  const DebugOutput* buffer;
  char* kept; /* "pid text" records, each ending in NUL */
  size_t kept_size;
} Monitor;

static int StartMonitor(Monitor* monitor) {
  monitor->buffer_ready = CreateEventW(NULL, FALSE, TRUE, L"DBWIN_BUFFER_READY");
  monitor->data_ready = CreateEventW(NULL, FALSE, FALSE, L"DBWIN_DATA_READY");
  monitor->mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                        sizeof(DebugOutput), L"DBWIN_BUFFER");
  int another = GetLastError() == ERROR_ALREADY_EXISTS;
  monitor->buffer = monitor->mapping
                        ? MapViewOfFile(monitor->mapping, FILE_MAP_READ, 0, 0, sizeof(DebugOutput))
                        : NULL;
  return monitor->buffer_ready && monitor->data_ready && monitor->buffer && !another;
}

static void TakeOutput(Monitor* monitor) {
  size_t length = strnlen(monitor->buffer->text, sizeof monitor->buffer->text);
  char* grown = realloc(monitor->kept, monitor->kept_size + sizeof(DWORD) + length + 1);
  if (grown) {
    monitor->kept = grown;
    memcpy(grown + monitor->kept_size, &monitor->buffer->process, sizeof(DWORD));
    memcpy(grown + monitor->kept_size + sizeof(DWORD), monitor->buffer->text, length);
    grown[monitor->kept_size + sizeof(DWORD) + length] = 0;
    monitor->kept_size += sizeof(DWORD) + length + 1;
  }
  SetEvent(monitor->buffer_ready);
}

/* Collects debug output until the child ends, and what it still wrote while ending. */
static void MonitorUntilExit(Monitor* monitor, HANDLE child) {
  HANDLE waits[2] = {monitor->data_ready, child};
  while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) TakeOutput(monitor);
  while (WaitForSingleObject(monitor->data_ready, 200) == WAIT_OBJECT_0) TakeOutput(monitor);
}

/* Writes the child's own output, in the order it came. */
static void SaveOutput(const Monitor* monitor, DWORD child, FILE* out) {
  for (size_t at = 0; at < monitor->kept_size;) {
    DWORD process;
    memcpy(&process, monitor->kept + at, sizeof process);
    const char* text = monitor->kept + at + sizeof process;
    if (process == child) fputs(text, out);
    at += sizeof process + strlen(text) + 1;
  }
  fflush(out);
}

int wmain(int argc, wchar_t** argv) {
  wchar_t* command = AfterFirstWord(GetCommandLineW());
  FILE* debug_strings = NULL;
  int same_station = 0;
  if (argc > 1 && !wcscmp(argv[1], L"--same-station")) {
    same_station = 1;
    command = AfterFirstWord(command);
    argc--;
    argv++;
  }
  if (argc > 2 && !wcscmp(argv[1], L"--debug-strings")) {
    debug_strings = _wfopen(argv[2], L"ab");
    command = AfterFirstWord(AfterFirstWord(command));
  }
  if (!*command || (argc > 2 && !wcscmp(argv[1], L"--debug-strings") && !debug_strings)) {
    fputs("usage: hidden-station [--same-station] [--debug-strings FILE] COMMAND LINE...\n",
          stderr);
    return 2;
  }
  /* The station needs a desktop before a process can start on it; both stay open (this
   * process holds the handles) until the child is done. */
  HWINSTA hidden = NULL;
  HDESK desktop = NULL;
  if (!same_station) {
    HWINSTA interactive = GetProcessWindowStation();
    hidden = CreateWindowStationW(L"VorluneHidden", 0, WINSTA_ALL_ACCESS, NULL);
    if (!hidden || !SetProcessWindowStation(hidden)) {
      fprintf(stderr, "hidden-station: no window station (error %lu)\n", GetLastError());
      return 2;
    }
    desktop = CreateDesktopW(L"Default", NULL, NULL, 0, GENERIC_ALL, NULL);
    SetProcessWindowStation(interactive);
    if (!desktop) {
      fprintf(stderr, "hidden-station: no desktop (error %lu)\n", GetLastError());
      return 2;
    }
  }

  STARTUPINFOW startup = {.cb = sizeof startup,
                          .lpDesktop = same_station ? NULL : L"VorluneHidden\\Default"};
  PROCESS_INFORMATION child;
  Monitor monitor = {0};
  if (debug_strings && !StartMonitor(&monitor)) {
    fputs("hidden-station: another debug-output monitor runs\n", stderr);
    return 2;
  }
  if (!CreateProcessW(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &child)) {
    fprintf(stderr, "hidden-station: cannot start %ls (error %lu)\n", command, GetLastError());
    return 2;
  }
  DWORD status = 2;
  if (debug_strings) {
    MonitorUntilExit(&monitor, child.hProcess);
    SaveOutput(&monitor, child.dwProcessId, debug_strings);
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  if (desktop) CloseDesktop(desktop);
  if (hidden) CloseWindowStation(hidden);
  return (int)status;
}
