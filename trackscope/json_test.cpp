#include "trackscope/json.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

namespace trackscope {
namespace {

TEST(Json, KeepsTheOrderOfTheKeysAndIsCompact) {
  const Json j = {{"b", 1}, {"a", Json::array({0.5, "x\"\n", nullptr})}, {"c", Json::object()}, {"d", false}};
  EXPECT_EQ(JsonText(j), "{\"b\":1,\"a\":[0.5,\"x\\\"\\n\",null],\"c\":{},\"d\":false}");
}

TEST(Json, NumbersReadBackExactlyAndNeverAsNaN) {
  for (const double v : {0.1, 1.0 / 3, 1e300, -2.5e-7, double(0.1f), 12.0}) {
    const std::string text = JsonText(v);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
  }
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(JsonText({{"low", kNaN}, {"high", Json::array({kInfinity, -kInfinity, std::nanf("")})}}),
            "{\"low\":null,\"high\":[null,null,null]}");
}

TEST(Json, WritesAsciiAndReadsBytesThatAreNotUtf8AsLatin1) {
  const struct {
    const char* text;
    const char* json;
  } cases[] = {
      {"caf\xC3\xA9", "\"caf\\u00e9\""},                    // UTF-8 stays what it says
      {"caf\xE9", "\"caf\\u00e9\""},                        // a Latin-1 name from an old file
      {"\xC3\xA9\xE9", "\"\\u00c3\\u00a9\\u00e9\""},        // not UTF-8 as a whole: every byte Latin-1
      {"\xF0\x9F\x8F\x81", "\"\\ud83c\\udfc1\""},           // beyond the BMP: a surrogate pair
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},        // an encoded surrogate is not UTF-8
      {"\xC0\xAF", "\"\\u00c0\\u00af\""},                   // nor is an overlong form
      {"tab\t\x01\x7F", "\"tab\\t\\u0001\\u007f\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonText(c.text), c.json) << c.text;
    EXPECT_EQ(JsonText({{c.text, 1}}), std::string("{") + c.json + ":1}") << c.text;  // keys too
  }
}

}  // namespace
}  // namespace trackscope
