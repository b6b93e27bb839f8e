#include "track_text/text_numbers.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace tracktext {
namespace {

constexpr Unit kUnits[] = {Unit::kMetres, Unit::kHeading, Unit::kArc};

double Parse(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// Every word comes back from its text: the edges of the word's range, the words that a plain
// read-and-write loses a unit on (100 becomes 99 through the compiler's metres), and many more.
TEST(WordTextTest, EveryWordConvertsBack) {
  std::vector<std::int32_t> words = {0, 1, -1, 99, 100, -100, 1000, 19684, 19685, 4921259,
                                     std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::min() + 1};
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) words.push_back(static_cast<std::int32_t>(random()));
  for (Unit unit : kUnits) {
    for (std::int32_t w : words) {
      const std::string text = WordText(w, unit);
      ASSERT_EQ(WordOf(Parse(text), unit), w) << text;
      ASSERT_NE(text.find('.'), std::string::npos) << text;  // a float, whatever its value
    }
  }
}

// Texts are as short as the word allows: what a person wrote comes back as written.
TEST(WordTextTest, WrittenValuesComeBackAsWritten) {
  struct Case {
    double value;
    Unit unit;
    const char* text;
  };
  const Case cases[] = {
      {250, Unit::kMetres, "250.0"},  {-14, Unit::kMetres, "-14.0"},   {0.35, Unit::kMetres, "0.35"},
      {12.5, Unit::kMetres, "12.5"},  {90, Unit::kArc, "90.0"},        {-60, Unit::kArc, "-60.0"},
      {45, Unit::kHeading, "45.0"},   {-179.5, Unit::kHeading, "-179.5"}, {0.0001, Unit::kMetres, "0.0001"},
  };
  for (const Case& c : cases) EXPECT_EQ(WordText(WordOf(c.value, c.unit), c.unit), c.text);
  // A heading of 190 degrees is stored wrapped by a whole turn.
  EXPECT_NEAR(ValueOf(WordOf(190, Unit::kHeading), Unit::kHeading), -170, 1e-6);
}

TEST(WordTextTest, FitsWordMarksTheWordsRange) {
  EXPECT_TRUE(FitsWord(109000, Unit::kMetres));
  EXPECT_FALSE(FitsWord(110000, Unit::kMetres));
  EXPECT_TRUE(FitsWord(359.9, Unit::kArc));
  EXPECT_FALSE(FitsWord(360, Unit::kArc));
  EXPECT_FALSE(FitsWord(std::numeric_limits<double>::infinity(), Unit::kMetres));
  // The lowest word's own text fits: truncation brings it up to the word.
  for (Unit unit : kUnits) EXPECT_TRUE(FitsWord(TextValue(std::numeric_limits<std::int32_t>::min(), unit), unit));
  EXPECT_FALSE(FitsWord(-110000, Unit::kMetres));
}

// The shortest decimal a test accepts, from where the accepted values begin: fewer digits win,
// negative values are searched away from zero too, and none may pass.
TEST(WordTextTest, ShortestDecimalFindsTheFewestDigits) {
  const auto between = [](double low, double high) { return [=](double v) { return v >= low && v < high; }; };
  EXPECT_EQ(ShortestDecimal(99.99997, false, between(99.99997, 100.00001)), "100.0");
  EXPECT_EQ(ShortestDecimal(12.3449, false, between(12.3449, 12.3452)), "12.345");
  EXPECT_EQ(ShortestDecimal(12.4999, true, between(-12.5001, -12.4999)), "-12.5");
  EXPECT_EQ(ShortestDecimal(1, false, [](double) { return false; }), "");
}

}  // namespace
}  // namespace tracktext
