/*
 * Checks the writer's exact output for nested containers, and that JsonNumber loses no precision
 * and turns values that are not finite into null.
 */
#include "trackscope/json_writer.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace trackscope {
namespace {

TEST(JsonWriter, NestsAndSeparates) {
  JsonWriter j;
  j.BeginObject().Key("a").Int(1).Key("b").BeginArray().Number(0.5).String("x\"\n\xE9").Null().EndArray();
  // The empty object must leave no comma inside, yet the next key needs one.
  j.Key("c").BeginObject().EndObject().Key("d").Bool(false).EndObject();
  EXPECT_EQ(j.text(), "{\"a\":1,\"b\":[0.5,\"x\\\"\\n\\u00E9\",null],\"c\":{},\"d\":false}");
}

TEST(JsonWriter, NumbersReadBackExactlyAndNeverAsNaN) {
  // double(0.1f) needs all 17 digits.
  for (const double v : {0.1, 1.0 / 3, 1e300, -2.5e-7, double(0.1f)}) {
    EXPECT_EQ(std::strtod(JsonNumber(v).c_str(), nullptr), v) << JsonNumber(v);
  }
  EXPECT_EQ(JsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(JsonNumber(-std::numeric_limits<double>::infinity()), "null");
}

}  // namespace
}  // namespace trackscope
