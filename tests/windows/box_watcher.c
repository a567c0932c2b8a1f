/* box-watcher COUNT [--leave-open]
 * Waits for COUNT message boxes in turn (visible dialog windows of another process) and prints
 * each as one JSON line, {"text": ..., "title": ..., "icon": N}, the form in which the vorlune
 * command prints its messages. The icon value (16 stop, 32 question, 48 exclamation, 64
 * information) is told from the pixels the box shows: this process's own copy of each standard
 * icon, drawn on the box's background, must give the same pixels. (A box's icon handle cannot
 * be compared with this process's: Wine gives every process its own copies of the shared
 * icons, and it cannot read another process's icon.) Then it clicks OK (BN_CLICKED of IDOK)
 * and waits for the box to go; with --leave-open it stops after printing the first box, for a
 * caller that closes it from the keyboard. Exit status 1 when a box does not come within a
 * minute. */
#include "test_support.h"

#include <stdlib.h>

enum { kPatience = 60000, kStep = 50 };

typedef struct IconChoice {
  int value;
  LPCWSTR id;
} IconChoice;
static const IconChoice kIcons[] = {
    {16, IDI_HAND}, {32, IDI_QUESTION}, {48, IDI_EXCLAMATION}, {64, IDI_ASTERISK}};

static HWND FindBox(void) {
  HWND window = NULL;
  while ((window = FindWindowExW(NULL, window, L"#32770", NULL))) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() && IsWindowVisible(window)) return window;
  }
  return NULL;
}

static BOOL CALLBACK RememberIconControl(HWND child, LPARAM found) {
  wchar_t kind[16];
  GetClassNameW(child, kind, 16);
  if (!_wcsicmp(kind, L"Static") && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    *(HWND*)found = child;
    return FALSE;
  }
  return TRUE;
}

/* A top-down 32-bit DIB section of the given size selected into a new memory DC. */
static HDC PixelCanvas(int width, int height, DWORD** pixels) {
  BITMAPINFO format = {0};
  format.bmiHeader = (BITMAPINFOHEADER){.biSize = sizeof format.bmiHeader,
                                        .biWidth = width,
                                        .biHeight = -height,
                                        .biPlanes = 1,
                                        .biBitCount = 32,
                                        .biCompression = BI_RGB};
  HDC canvas = CreateCompatibleDC(NULL);
  SelectObject(canvas, CreateDIBSection(canvas, &format, DIB_RGB_COLORS, (void**)pixels, NULL, 0));
  return canvas;
}

static void FreeCanvas(HDC canvas) {
  HGDIOBJ bitmap = GetCurrentObject(canvas, OBJ_BITMAP);
  DeleteDC(canvas);
  DeleteObject(bitmap);
}

/* The value of the standard icon that the box shows, 0 for none of them. */
static int ShownIcon(HWND box) {
  HWND control = NULL;
  EnumChildWindows(box, RememberIconControl, (LPARAM)&control);
  RECT area;
  if (!control || !GetWindowRect(control, &area)) return 0;
  int width = area.right - area.left, height = area.bottom - area.top, count = width * height;
  DWORD *shown, *drawn;
  HDC screen = GetDC(NULL), capture = PixelCanvas(width, height, &shown);
  BitBlt(capture, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  ReleaseDC(NULL, screen);
  HDC canvas = PixelCanvas(width, height, &drawn);
  int value = 0;
  for (size_t i = 0; i < sizeof kIcons / sizeof kIcons[0] && !value; i++) {
    for (int p = 0; p < count; p++) drawn[p] = shown[0]; /* a corner shows the background */
    DrawIconEx(canvas, 0, 0, LoadIconW(NULL, kIcons[i].id), width, height, 0, NULL, DI_NORMAL);
    GdiFlush();
    int differing = 0;
    for (int p = 0; p < count; p++) differing += (drawn[p] & 0xFFFFFF) != (shown[p] & 0xFFFFFF);
    if (!differing) value = kIcons[i].value;
  }
  FreeCanvas(canvas);
  FreeCanvas(capture);
  return value;
}

static void PrintJsonText(const wchar_t* text) {
  putchar('"');
  for (const char* c = Utf8(text); *c; c++) {
    unsigned char byte = (unsigned char)*c;
    if (byte == '"' || byte == '\\')
      printf("\\%c", byte);
    else if (byte == '\r')
      fputs("\\r", stdout);
    else if (byte == '\n')
      fputs("\\n", stdout);
    else if (byte < 0x20)
      printf("\\u%04x", byte);
    else
      putchar(byte);
  }
  putchar('"');
}

static int WaitFor(HWND (*probe)(void), HWND* found) {
  for (int waited = 0; waited < kPatience; waited += kStep) {
    if ((*found = probe())) return 1;
    Sleep(kStep);
  }
  return 0;
}

static HWND watched;
static HWND WatchedGone(void) {
  return IsWindow(watched) ? NULL : (HWND)1;
}

int main(int argc, char** argv) {
  int count = argc > 1 ? atoi(argv[1]) : 0;
  int leave_open = argc > 2 && !strcmp(argv[2], "--leave-open");
  if (count < 1) {
    fputs("usage: box-watcher COUNT [--leave-open]\n", stderr);
    return 2;
  }
  for (int i = 0; i < count; i++) {
    HWND box, gone;
    if (!WaitFor(FindBox, &box)) {
      fprintf(stderr, "box-watcher: no message box %d\n", i + 1);
      return 1;
    }
    wchar_t title[256], text[4096];
    GetWindowTextW(box, title, 256);
    GetDlgItemTextW(box, 0xFFFF, text, 4096);
    fputs("{\"text\": ", stdout);
    PrintJsonText(text);
    fputs(", \"title\": ", stdout);
    PrintJsonText(title);
    /* The pixels are there once the box has painted: a busy machine may take a while. */
    int icon = 0;
    for (int waited = 0; !icon && waited < kPatience / 10; waited += kStep) {
      Sleep(kStep);
      icon = ShownIcon(box);
    }
    printf(", \"icon\": %d}\n", icon);
    fflush(stdout);
    if (leave_open) return 0;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(box, IDOK));
    watched = box;
    if (!WaitFor(WatchedGone, &gone)) {
      fprintf(stderr, "box-watcher: message box %d stays after OK\n", i + 1);
      return 1;
    }
  }
  return 0;
}
