/* What the MinGW test programs share: result lines in the form tests/windows/run counts
 * ("ok - ..." / "not ok - ...", details on "# " lines), UTF-8 output of UTF-16 text, and what
 * vorlune/identities.h needs defined before it. Each program includes it once. */
#ifndef VORLUNE_WINDOWS_TEST_SUPPORT_H
#define VORLUNE_WINDOWS_TEST_SUPPORT_H

#define COBJMACROS
#include <ole2.h>
#include <oleauto.h>
#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

#define VORLUNE_HEADER_CONSTANT static const __attribute__((unused))

static int failed_checks;

/* One result line; the detail (printf format) goes on a "# " line when the check fails. */
static inline int Check(int passed, const char* what, const char* detail_format, ...) {
  printf("%s - %s\n", passed ? "ok" : "not ok", what);
  if (!passed) {
    failed_checks++;
    if (detail_format && *detail_format) {
      va_list args;
      va_start(args, detail_format);
      fputs("#   ", stdout);
      vprintf(detail_format, args);
      fputs("\n", stdout);
      va_end(args);
    }
  }
  fflush(stdout);
  return passed;
}

/* UTF-8 of a UTF-16 text, in one of a few rotating buffers (enough for one printf). */
static inline const char* Utf8(const wchar_t* text) {
  static char buffers[4][4096];
  static int next;
  char* buffer = buffers[next++ % 4];
  if (!text) return "(null)";
  if (!WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffers[0], NULL, NULL)) {
    buffer[0] = 0;
  }
  return buffer;
}

static inline const char* GuidText(const GUID* guid) {
  wchar_t text[40];
  StringFromGUID2(guid, text, 40);
  return Utf8(text);
}

#endif
