/*
 * Pins down how texts are read as numbers, how numbers are written, and which way each rounding
 * function goes at halves and at the word limits.
 */
#include "model/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace elevo {
namespace {

TEST(Numbers, LeadingNumberRule) {
  const struct {
    const char* text;
    // Blanks vanish before parsing, so "1 2" is 12, while a comma ends the number. "0x10" stops at
    // the x and gives 0.
    double value;
  } cases[] = {
      {"12.5abc", 12.5}, {"", 0},     {"abc", 0},     {" - 3", -3},  {"1 2", 12},     {"1e3", 1000},
      {"1e", 1},         {"1e+", 1},  {".5", 0.5},    {"-.5", -0.5}, {"1,5", 1},      {"2D2", 200},
      {"+7", 7},         {"-", 0},    {"1.2.3", 1.2}, {"1e999", 0},  {"0x10", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
}

TEST(Numbers, FormsAndRounding) {
  EXPECT_EQ(StrForm(0), " 0");
  EXPECT_EQ(StrForm(-0.0), " 0");
  EXPECT_EQ(StrForm(1.5), " 1.5");
  EXPECT_EQ(StrForm(-0.25), "-0.25");
  EXPECT_EQ(StrForm(12), " 12");
  EXPECT_EQ(PlainForm(0.57294), "0.57294");
  EXPECT_EQ(PlainForm(-2.862), "-2.862");
  // 2.5 and 3.5 together tell halves-to-even from rounding up, which would give 3 and 4.
  EXPECT_EQ(Nearest(2.5), 2);
  EXPECT_EQ(Nearest(3.5), 4);
  EXPECT_EQ(Nearest(-2.5), -2);
  EXPECT_EQ(Int(-0.5), -1);
  EXPECT_EQ(Fix(-0.5), 0);
  EXPECT_EQ(ToWord(2147483647.0), 2147483647);
  EXPECT_FALSE(ToWord(2147483648.0));
  EXPECT_FALSE(ToWord(NAN));
}

}  // namespace
}  // namespace elevo
