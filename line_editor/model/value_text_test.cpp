/*
 * Checks the texts shown for a record, the parsing of typed text, the order in which boxes are
 * refused and the commit of all five boxes. Several tests are tables run through one loop, with
 * the input streamed into the failure message so that the failing row can be found. The last test
 * ends by committing the very texts that ValueText makes and comparing the result with the record
 * they came from.
 */
#include "line_editor/model/value_text.h"

#include <limits>

#include <gtest/gtest.h>

namespace sulcor {
namespace {

TEST(ValueTextTest, DecimalAndSpeedTexts) {
  struct Case {
    float value;
    char separator;
    const char* decimal;
    const char* speed;
  };
  // The speed column shows the single-precision product. 123456789.0f is held as 123456792, and 80
  // times that, 9876543360, is rounded to a multiple of 1024, which gives 9876543488. A value of
  // -0.001 is -0.8 tenths, which rounds to -1 and so keeps its minus, unlike -0.0001.
  const Case cases[] = {
      {1.5f, '.', "1.5", "120.0 mph"},
      {0.0f, '.', "0", "0.0 mph"},
      {1e-5f, '.', "1E-05", "0.0 mph"},
      {0.0001f, '.', "0.0001", "0.0 mph"},
      {-2.25f, '.', "-2.25", "-180.0 mph"},
      {-0.0001f, '.', "-0.0001", "0.0 mph"},  // rounds to zero: no minus
      {-0.001f, '.', "-0.001", "-0.1 mph"},
      {0.1f, '.', "0.1", "8.0 mph"},
      {1234567.0f, '.', "1234567", "98765360.0 mph"},
      {123456789.0f, '.', "1.234568E+08", "9876543488.0 mph"},
      {1e7f, '.', "1E+07", "800000000.0 mph"},
      {1000.0f, '.', "1000", "80000.0 mph"},
      {1.5f, ',', "1,5", "120,0 mph"},
      {-3.125f, ',', "-3,125", "-250,0 mph"},
      {1e-5f, ',', "1E-05", "0,0 mph"},
      {std::numeric_limits<float>::quiet_NaN(), '.', "NaN", "NaN mph"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecimalText(c.value, c.separator), c.decimal) << c.value;
    EXPECT_EQ(SpeedText(c.value, c.separator), c.speed) << c.value;
  }
}

TEST(ValueTextTest, RowsOfARecord) {
  const LpRecord r{1.5f, -2.25f, 10.0f, 3.125f, 513};
  const char* values[] = {"1.5", "-2.25", "10", "3.125", "&H00000201"};
  // The two columns differ only in the Speed row and in the prefix of the flags; 513 is 0x201.
  const char* interpretations[] = {"120.0 mph", "-2.25", "10", "3.125", "0x00000201"};
  for (int row = 0; row < kRowCount; ++row) {
    EXPECT_EQ(ValueText(r, row, '.'), values[row]) << row;
    EXPECT_EQ(InterpretationText(r, row, '.'), interpretations[row]) << row;
  }
  struct Flags {
    std::int32_t flags;
    const char* value;
    const char* interpretation;
  };
  // Negative flags appear as their two's complement bits, so -1 is eight Fs and INT32_MIN is an 8
  // followed by zeros.
  for (const Flags& f : {Flags{513, "&H00000201", "0x00000201"}, Flags{-1, "&HFFFFFFFF", "0xFFFFFFFF"},
                         Flags{485, "&H000001E5", "0x000001E5"}, Flags{0, "&H00000000", "0x00000000"},
                         Flags{INT32_MIN, "&H80000000", "0x80000000"}}) {
    LpRecord record;
    record.Flags = f.flags;
    EXPECT_EQ(ValueText(record, kFlagsRow, '.'), f.value);
    // The comma is passed to show that the separator plays no part in the text of the flags.
    EXPECT_EQ(InterpretationText(record, kFlagsRow, ','), f.interpretation);
  }
}

TEST(ValueTextTest, NumericText) {
  struct Case {
    const char* text;
    char separator;
    // Empty when the text must be refused.
    std::optional<double> value;
  };
  // Ten hexadecimal digits pass when the leading ones are zeros, but nine significant ones do not.
  // A sign belongs to decimal text alone, so -&H10 is refused. The same 1,5 is a number or not
  // depending on the separator passed.
  const Case cases[] = {
      {"12", '.', 12},        {"  12 ", '.', 12},       {"\t-1.5", '.', -1.5},   {"+2.5", '.', 2.5},
      {".5", '.', 0.5},       {"-.5", '.', -0.5},       {"5.", '.', 5},          {"1E-05", '.', 1e-5},
      {"1e+3", '.', 1000},    {"2.5E2", '.', 250},      {"1,5", ',', 1.5},       {"-0,25e1", ',', -2.5},
      {"&H10", '.', 16},      {"&h00000010", '.', 16},  {" &HFFFFFFFF ", '.', -1}, {"&H7fffffff", '.', 2147483647},
      {"&H0000000001", '.', 1},
      {"1e-400", '.', 0},  // below every double: rounds to zero
      {"", '.', {}},          {"   ", '.', {}},         {"abc", '.', {}},        {"1.5.2", '.', {}},
      {"1,5", '.', {}},       {"1.5", ',', {}},         {"&H", '.', {}},         {"&H100000000", '.', {}},
      {"&HG", '.', {}},       {"-&H10", '.', {}},       {"0x10", '.', {}},       {"1e", '.', {}},
      {"e5", '.', {}},        {".", '.', {}},           {"--1", '.', {}},        {"1 2", '.', {}},
      {"1e400", '.', {}},     {"12abc", '.', {}},       {"+", '.', {}},          {"NaN", '.', {}},
  };
  for (const Case& c : cases) {
    // Comparing optionals covers both outcomes: two empty ones are equal, and an empty one differs
    // from every number.
    EXPECT_EQ(ParseNumeric(c.text, c.separator), c.value) << '"' << c.text << "\" with " << c.separator;
  }
}

TEST(ValueTextTest, NumbersMustFitTheirField) {
  // The largest float is about 3.4028E+38, so 3.4E+38 fits and 3.5E+38 does not.
  EXPECT_EQ(ParseSingle("3.4E+38", '.'), 3.4e38f);
  EXPECT_EQ(ParseSingle("-3.4E+38", '.'), -3.4e38f);
  EXPECT_EQ(ParseSingle("3.5E+38", '.'), std::nullopt);
  EXPECT_EQ(ParseSingle("-1E+39", '.'), std::nullopt);
  // A double still holds 1E-50; it becomes zero only when narrowed to a float.
  EXPECT_EQ(ParseSingle("1E-50", '.'), 0.0f);
  // The hexadecimal form stands for an integer, here -1, and not for the bits of a float, which
  // would be a NaN.
  EXPECT_EQ(ParseSingle("&HFFFFFFFF", '.'), -1.0f);
  // Both ends of the range are accepted, and the whole numbers just beyond them are refused.
  EXPECT_EQ(ParseFlags("2147483647", '.'), 2147483647);
  EXPECT_EQ(ParseFlags("-2147483648", '.'), INT32_MIN);
  EXPECT_EQ(ParseFlags("2147483648", '.'), std::nullopt);
  EXPECT_EQ(ParseFlags("-2147483649", '.'), std::nullopt);
  EXPECT_EQ(ParseFlags("&H80000000", '.'), INT32_MIN);
  // The value decides, not the notation: 15E-1 is 1.5, while 1E3 is the whole number 1000.
  EXPECT_EQ(ParseFlags("15E-1", '.'), std::nullopt);
  EXPECT_EQ(ParseFlags("1E3", '.'), 1000);
}

TEST(ValueTextTest, ValidationOrderAndRefusals) {
  struct Case {
    ValueBoxes boxes;
    char separator;
    EditRefusal refusal;
    int box;
  };
  // Rows with two bad boxes pin down which check runs first. An accepted row expects box -1, the
  // default in EditCheck. 4294967295 is whole but beyond the signed range, so it counts as not
  // numeric.
  const Case cases[] = {
      {{"1.5", "-2.25", "10", "3.125", "&H00000201"}, '.', EditRefusal::kNone, -1},
      {{"1.5", "0", "0", "0", "1.0"}, '.', EditRefusal::kNotInteger, kFlagsRow},
      {{"1.5", "0", "0", "0", ""}, '.', EditRefusal::kNotNumeric, kFlagsRow},
      {{"1.5", "0", "0", "0", "abc"}, '.', EditRefusal::kNotNumeric, kFlagsRow},
      // The Flags box is checked for "." and "," before the middle rows are checked at all.
      {{"1.5", "abc", "0", "0", "2.5"}, '.', EditRefusal::kNotInteger, kFlagsRow},
      {{"abc", "abc", "0", "0", "2.5"}, '.', EditRefusal::kNotNumeric, kSpeedRow},
      {{"", "0", "0", "0", "0"}, '.', EditRefusal::kNotNumeric, kSpeedRow},
      {{"1", "0", "x", "", "0"}, '.', EditRefusal::kNotNumeric, kCenterlineSpanRow},
      {{"1", "0", "0", "", "0"}, '.', EditRefusal::kNotNumeric, kDriftAngleRow},
      {{"1", "1", "1", "1", "15E-1"}, '.', EditRefusal::kNotInteger, kFlagsRow},
      {{"1", "1", "1", "1", "4294967295"}, '.', EditRefusal::kNotNumeric, kFlagsRow},
      {{"1", "1", "1", "1", "&H100000000"}, '.', EditRefusal::kNotNumeric, kFlagsRow},
      {{"1E+39", "1", "1", "1", "0"}, '.', EditRefusal::kNotNumeric, kSpeedRow},
      {{"1", "1", "-1E+39", "1", "0"}, '.', EditRefusal::kNotNumeric, kCenterlineSpanRow},
      // With a comma locale a period is not numeric, and the Flags box refuses both marks.
      {{"1.5", "0", "0", "0", "0"}, ',', EditRefusal::kNotNumeric, kSpeedRow},
      {{"1,5", "0,25", "0", "0", "16"}, ',', EditRefusal::kNone, -1},
      {{"1,5", "0", "0", "0", "1,0"}, ',', EditRefusal::kNotInteger, kFlagsRow},
      {{"1,5", "0", "0", "0", "1.0"}, ',', EditRefusal::kNotInteger, kFlagsRow},
  };
  for (const Case& c : cases) {
    const EditCheck check = ValidateEdits(c.boxes, c.separator);
    EXPECT_EQ(check.refusal, c.refusal) << c.boxes[0] << " " << c.boxes[1] << " " << c.boxes[4];
    EXPECT_EQ(check.box, c.box) << c.boxes[0] << " " << c.boxes[1] << " " << c.boxes[4];
    EXPECT_EQ(check.accepted(), c.refusal == EditRefusal::kNone);
  }
}

TEST(ValueTextTest, CommitStoresAllFiveBoxes) {
  // Four spellings of sixteen, one with blanks around it, must all store the same number.
  for (const char* flags : {"16", "&H10", "&H00000010", " 16 "}) {
    LpRecord r;
    // The &H10 in the DriftAngle box shows that the float rows take hexadecimal text too.
    ASSERT_TRUE(CommitEdits({"2", "-2.25", "1E-05", "&H10", flags}, '.', &r)) << flags;
    EXPECT_EQ(r.Speed, 2.0f);
    EXPECT_EQ(r.Displacement, -2.25f);
    EXPECT_EQ(r.CenterlineSpan, 1e-5f);
    EXPECT_EQ(r.DriftAngle, 16.0f);
    EXPECT_EQ(r.Flags, 16);
  }
  LpRecord r;
  ASSERT_TRUE(CommitEdits({"0,5", "0", "0", "0", "&HFFFFFFFF"}, ',', &r));
  EXPECT_EQ(r.Speed, 0.5f);
  EXPECT_EQ(r.Flags, -1);

  // A refused set of boxes changes nothing.
  const LpRecord before{1, 2, 3, 4, 5};
  r = before;
  // The bad box comes fourth, so Speed would already be 9 if boxes were stored as they were
  // checked.
  EXPECT_FALSE(CommitEdits({"9", "9", "9", "abc", "9"}, '.', &r));
  EXPECT_EQ(r.Speed, before.Speed);
  EXPECT_EQ(r.DriftAngle, before.DriftAngle);
  EXPECT_EQ(r.Flags, before.Flags);

  // What the boxes show commits back to the same values, in either locale.
  const LpRecord shown{1.5f, -0.1f, 1e-5f, 123456.8f, -1};
  // Equality holds because seven significant digits are enough for these floats, 123456.8 using
  // all seven; a float that needs eight or nine would come back slightly different.
  for (char separator : {'.', ','}) {
    ValueBoxes boxes;
    for (int row = 0; row < kRowCount; ++row) boxes[row] = ValueText(shown, row, separator);
    LpRecord back;
    ASSERT_TRUE(CommitEdits(boxes, separator, &back));
    EXPECT_EQ(back.Speed, shown.Speed);
    EXPECT_EQ(back.Displacement, shown.Displacement);
    EXPECT_EQ(back.CenterlineSpan, shown.CenterlineSpan);
    EXPECT_EQ(back.DriftAngle, shown.DriftAngle);
    EXPECT_EQ(back.Flags, shown.Flags);
  }
}

}  // namespace
}  // namespace sulcor
