#include <windows.h>

#include <algorithm>

#include "common/standard_error.h"

namespace vorlune {

// A closed pipe just makes WriteFile fail on Windows; there is no signal to keep away.
void WriteToStderr(const char* data, std::size_t size) noexcept {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  while (size > 0) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    if (!WriteFile(error, data, chunk, &written, nullptr) || written == 0) return;
    data += written;
    size -= written;
  }
}

}  // namespace vorlune
