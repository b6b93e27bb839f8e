#include "common/print_line.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace common {
namespace {

std::string Printf(const char* format, double v) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// The widths and precisions the compile's hot messages use. NaNs are left to their own test:
// C libraries differ on printing the sign of one.
void ExpectAsPrintf(double v) {
  if (std::isnan(v)) return;
  for (const auto& [format, width, precision] :
       {std::tuple{"%10.4f", 10, 4}, std::tuple{"%11.5f", 11, 5}, std::tuple{"%4.2f", 4, 2}}) {
    PrintLine line;
    line.Fixed(v, width, precision);
    ASSERT_EQ(line.text(), Printf(format, v)) << format << " of " << std::hexfloat << v;
  }
}

TEST(PrintLine, FixedMatchesPrintfOnEdgeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double v : {0.0, -0.0, 0.00005, -0.00005, 0.00015, 0.000049999, 1.5, 2.5, -2.5, 0.125, 0.005,
                   1e15, -1e15, 123456789.12345, 1e300, -1e308, 5e-324, inf, -inf,
                   std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()}) {
    ExpectAsPrintf(v);
  }
}

// As glibc prints them, on every system, so that logs compare across systems.
TEST(PrintLine, NotANumberKeepsItsSign) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  PrintLine line;
  line.Fixed(nan, 10, 4).Text("|").Fixed(-nan, 10, 4).Text("|").Fixed(-nan, 4, 2);
  EXPECT_EQ(line.text(), "       nan|      -nan|-nan");
}

TEST(PrintLine, FixedMatchesPrintfOnRandomValues) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> metres(-5000, 5000);
  for (int i = 0; i < 20000; ++i) {
    ExpectAsPrintf(metres(random));
    // Any bit pattern: tiny, huge, subnormal, NaN with payload.
    ExpectAsPrintf(std::bit_cast<double>(random()));
    // Values on a tie of the last printed digit, where rounding rules show.
    ExpectAsPrintf(static_cast<double>(static_cast<std::int64_t>(random() % 2000000) - 1000000) / 32768.0);
    // Decimal halves of the last printed digit, which a double holds only nearly: a hair above
    // or below the tie decides the rounding.
    const auto half = static_cast<double>(static_cast<std::int64_t>(random() % 2000000000) - 1000000000);
    for (double scale : {1e4, 1e5, 1e2}) {
      const double tie = (half + 0.5) / scale;
      ExpectAsPrintf(tie);
      ExpectAsPrintf(std::nextafter(tie, 0.0));
      ExpectAsPrintf(std::nextafter(tie, 1e300));
    }
  }
}

TEST(PrintLine, BuildsWholeLinesAndLongOnes) {
  PrintLine line;
  line.Text("ritet=").Int(-1).Text(", leftt=").Int(2147483647).Text("\n");
  EXPECT_EQ(line.text(), "ritet=-1, leftt=2147483647\n");

  // A line longer than the buffer is printed in parts.
  testing::internal::CaptureStdout();
  PrintLine longer;
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    longer.Fixed(1e20 + 4096.0 * i, 10, 4);
    expected += Printf("%10.4f", 1e20 + 4096.0 * i);
  }
  longer.Print();
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
}

}  // namespace
}  // namespace common
