// Letter case on Windows, by the platform in the invariant locale (LCMapStringEx). Its mapping
// is the simple one, code unit for code unit: "ß" and the ligatures keep their form where the
// full mapping of the Linux build (ICU) makes "SS", "FI" ... of them.
#include <windows.h>

#include <climits>

#include "common/error.h"
#include "common/text_ops.h"

namespace vorlune {
namespace {

constexpr DWORD kUpperFlags = LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING;
constexpr DWORD kLowerFlags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;

// The mapped form of `text` into `out` (room for `capacity` units); returns its length, or 0
// with `capacity` 0 to ask for the length only. 0 on a failure.
int MapInto(TextView text, DWORD flags, char16_t* out, int capacity) noexcept {
  return LCMapStringEx(LOCALE_NAME_INVARIANT, flags, reinterpret_cast<LPCWSTR>(text.data()),
                       static_cast<int>(text.size()), reinterpret_cast<LPWSTR>(out), capacity,
                       nullptr, nullptr, 0);
}

Text Map(TextView text, DWORD flags) {
  if (text.empty()) return {};
  if (text.size() > static_cast<std::size_t>(INT_MAX)) RaiseError(kOutOfMemory);
  const int length = MapInto(text, flags, nullptr, 0);
  if (length <= 0) RaiseError(kInternalError);
  Text out(static_cast<std::size_t>(length), u'\0');
  if (MapInto(text, flags, out.data(), length) != length) RaiseError(kInternalError);
  return out;
}

}  // namespace

Text MapCase(TextView text, CaseDirection direction) {
  return Map(text, direction == CaseDirection::kUpper ? kUpperFlags : kLowerFlags);
}

bool LowercaseEquals(TextView text, std::u16string_view lower) noexcept {
  // `lower` is a short keyword: a text of another length, or longer than the buffer, differs.
  constexpr std::size_t kLongest = 64;
  if (text.size() != lower.size() || text.size() > kLongest) return false;
  if (text.empty()) return true;
  char16_t mapped[kLongest];
  const int length = MapInto(text, kLowerFlags, mapped, static_cast<int>(kLongest));
  return length > 0 && std::u16string_view(mapped, static_cast<std::size_t>(length)) == lower;
}

}  // namespace vorlune
