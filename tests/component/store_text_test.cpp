// A result that does not fit a BSTR's length is refused, never cut to fit.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <limits>

#include "component/server_entry_points.h"

namespace vorlune::component {
namespace {

TEST(StoreText, RefusesATextLongerThanABstrCanHold) {
  // One unit more than a UINT counts, in address space that is reserved and never touched.
  const std::size_t units = std::size_t{std::numeric_limits<UINT>::max()} + 1;
  void* space = ::mmap(nullptr, units * sizeof(char16_t), PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(space, MAP_FAILED);
  BSTR result = reinterpret_cast<BSTR>(0x1);
  EXPECT_EQ(StoreText(std::u16string_view(static_cast<const char16_t*>(space), units), &result),
            E_OUTOFMEMORY);
  EXPECT_EQ(result, nullptr);
  ::munmap(space, units * sizeof(char16_t));

  ASSERT_EQ(StoreText(u"Seven ", &result), S_OK);
  EXPECT_EQ(std::u16string_view(result, SysStringLen(result)), u"Seven ");
  SysFreeString(result);
}

}  // namespace
}  // namespace vorlune::component
