/*
 * Runs ParseTyped over accepted and refused strings, then sends the same digits through the track
 * text reader and expects both routes to end in the same word.
 */
#include <gtest/gtest.h>

#include "layout_editor/model/typed_numbers.h"
#include "track_text/text_numbers.h"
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
    // A refused text may still have written a number ("1,5" leaves 1 in `value`), so only accepted
    // ones are compared.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Typed digits give the number the text form's reader gives the same digits, and so its word.
TEST(TypedNumbers, AsTheTextReaderReadsThem) {
  for (const char* typed : {"-13", "0.3", "-8.5", "12.0001", "0.0001", "183.92304845413258"}) {
    double value = 0;
    ASSERT_TRUE(ParseTyped(typed, &value)) << typed;
    tracktext::TrackText text;
    std::string error;
    // The digits become the `at` of the only wall of a one-section track, which the reader stores
    // in From.
    ASSERT_TRUE(tracktext::ReadTrackText(std::string("[track]\ntraces = [0]\n[[section]]\nkind = \"straight\"\n"
                                                     "length = 1\nwalls = [{ at = ") + typed + ", surface = 1 }]\n",
                                         "typed.toml", &text, &error))
        << error;
    // Words are integers, so the match is exact and needs no tolerance.
    EXPECT_EQ(tracktext::WordOf(value, tracktext::Unit::kMetres), text.layout.sections[0].walls[0].From) << typed;
  }
}

}  // namespace
}  // namespace trazo
