#include <gtest/gtest.h>

#include "layout_editor/model/typed_numbers.h"
#include "track_text/track_text.h"

namespace trazo {
namespace {

TEST(TypedNumbers, WhatCountsAsANumber) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"-13", true, -13},  {" 0.3 ", true, 0.3}, {"+2.5", true, 2.5}, {"1e3", true, 1000}, {"-5", true, -5},
      {"", false, 0},      {"left", false, 0},   {"1,5", false, 0},   {"+-5", false, 0},  {"--5", false, 0},
      {"inf", false, 0},   {"nan", false, 0},    {"1e999", false, 0}, {"5 m", false, 0},  {"0x10", false, 0},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseTyped(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// A typed wall position becomes the word the text reader gives the same digits, so the text
// written gives back the digits typed; whole-number fields take decimal and hexadecimal.
TEST(TypedNumbers, WallFieldsComeBackAsTyped) {
  for (const char* typed : {"-13", "0.3", "-8.5", "12.0001", "0.0001"}) {
    std::int32_t word = 0;
    std::string error;
    ASSERT_TRUE(WallFieldWord(WallField::kFrom, typed, &word, &error)) << error;
    tracktext::TrackText text;
    ASSERT_TRUE(tracktext::ReadTrackText(std::string("[track]\ntraces = [0]\n[[section]]\nkind = \"straight\"\n"
                                                     "length = 1\nwalls = [{ at = ") + typed + ", surface = 1 }]\n",
                                         "typed.toml", &text, &error))
        << error;
    EXPECT_EQ(word, text.layout.sections[0].walls[0].From) << typed;
    LayoutWall wall;
    wall.From = word;
    EXPECT_EQ(std::stod(WallFieldText(wall, WallField::kFrom)), std::stod(typed)) << typed;
  }
  const struct {
    WallField field;
    const char* text;
    std::int32_t word;
    const char* error;
  } cases[] = {
      {WallField::kSurface, "2050", 2050, ""},
      {WallField::kZero2, "0x200", 512, ""},
      {WallField::kZero1, "-3", -3, ""},
      {WallField::kSurface, "1.5", 0, "'1.5' is not a whole number for Surface"},
      {WallField::kZero2, "4294967296", 0, "'4294967296' is not a whole number for Zero2"},
      {WallField::kHeight, "high", 0, "'high' is not a number of metres for Height"},
      {WallField::kTo, "200000", 0, "'200000' is out of range for To (at most 109 km either way)"},
  };
  for (const auto& c : cases) {
    std::int32_t word = 0;
    std::string error;
    EXPECT_EQ(WallFieldWord(c.field, c.text, &word, &error), *c.error == '\0') << c.text;
    EXPECT_EQ(error, c.error);
    if (*c.error == '\0') {
      EXPECT_EQ(word, c.word) << c.text;
    }
  }
}

}  // namespace
}  // namespace trazo
