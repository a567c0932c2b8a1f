// A result that does not fit a BSTR's length is refused, never cut to fit.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <limits>

#include "component/server_entry_points.h"

namespace vorlune::component {
namespace {

TEST(StorePieces, RefusesATextLongerThanABstrCanHold) {
  // Two pieces one unit longer together than a UINT counts, in address space that is reserved
  // and never touched.
  const std::size_t units = std::size_t{std::numeric_limits<UINT>::max()} / 2 + 1;
  void* space = ::mmap(nullptr, units * sizeof(char16_t), PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(space, MAP_FAILED);
  BSTR result = nullptr;
  const std::u16string_view half(static_cast<const char16_t*>(space), units);
  const std::u16string_view pieces[] = {half, half};
  result = SysAllocString(u"held");
  EXPECT_FALSE(StorePieces(&result, pieces, 2));
  EXPECT_EQ(result, nullptr);
  ::munmap(space, units * sizeof(char16_t));

  const std::u16string_view words[] = {u"Seven", u" "};
  ASSERT_TRUE(StorePieces(&result, words, 2));
  EXPECT_EQ(std::u16string_view(result, SysStringLen(result)), u"Seven ");
  SysFreeString(result);
}

}  // namespace
}  // namespace vorlune::component
