#include "common/stdout_redirect.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace common {
namespace {

// What goes through printf while the redirect lives is gone; what comes before and after, and
// what is written to the original, is kept in order.
TEST(StdoutRedirect, NowhereSwallowsPrintfAndKeepsTheOriginal) {
  ::testing::internal::CaptureStdout();
  std::printf("before ");
  {
    const StdoutRedirect quiet(StdoutRedirect::To::kNowhere);
    ASSERT_TRUE(quiet.ok());
    std::printf("swallowed ");
    EXPECT_TRUE(quiet.WriteToOriginal("kept "));
  }
  std::printf("after");
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "before kept after");
}

}  // namespace
}  // namespace common
