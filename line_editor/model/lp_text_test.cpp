/*
 * Tests the text form in both directions: the exact characters written, reading them back, and the
 * looser layouts the reader accepts. Further tests switch the process locale to one with a decimal
 * comma, pass values that are rounded or not finite, and feed damaged texts whose messages must
 * name the file, the item and often the line. Refused texts must also leave an already filled
 * record set unchanged.
 */
#include "line_editor/model/lp_text.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

#include "common/file_io.h"
#include "line_editor/model/model_test_support.h"

namespace sulcor {
namespace {

using testing::TempDirTest;
using testing::WriteBytes;

RecordSet TwoRecords() {
  RecordSet set;
  // Every value has at most seven significant digits, so the text form can return it exactly.
  // 1e-5f brings in the exponent form, and flags of -1 show that the number is written signed.
  LoadRecords(&set, -3, 7, {LpRecord{1.5f, -2.25f, 10.0f, 3.125f, 513}, LpRecord{0.5f, 1e-5f, -1234.567f, 0.0f, -1}});
  return set;
}

class LpTextTest : public TempDirTest {};

TEST_F(LpTextTest, WritesTheTextFormAndReadsItBack) {
  const char* const expected =
      "-3\r\n7\r\n2\r\n"
      "1.5,-2.25,10,3.125,513\r\n"
      "0.5,1E-05,-1234.567,0,-1\r\n";
  const std::string path = Path("line.txt");
  const RecordSet set = TwoRecords();
  std::string err;
  ASSERT_TRUE(WriteLpText(path, set, &err)) << err;
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(common::ReadWholeFile(path, &bytes, &err)) << err;
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  testing::WriteFuzzSeed("lp_text_fuzzer", "two_records.txt", std::string(expected));

  RecordSet back;
  // Starts at 2 so that the later check for 1 proves the reader resets it.
  back.CurrentRecord = 2;
  ASSERT_TRUE(ReadLpText(path, &back, &err)) << err;
  EXPECT_EQ(back.Header1, -3);
  EXPECT_EQ(back.Header2, 7);
  EXPECT_EQ(back.RecordCount, 2);
  EXPECT_EQ(back.CurrentRecord, 1);
  ASSERT_EQ(back.records.size(), 2u);
  for (std::int32_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(back.Record(i).Speed, set.Record(i).Speed);
    EXPECT_EQ(back.Record(i).Displacement, set.Record(i).Displacement);
    EXPECT_EQ(back.Record(i).CenterlineSpan, set.Record(i).CenterlineSpan);
    EXPECT_EQ(back.Record(i).DriftAngle, set.Record(i).DriftAngle);
    EXPECT_EQ(back.Record(i).Flags, set.Record(i).Flags);
  }
}

// Window programs set the process locale from the user's settings; the text form must keep its
// period all the same.
TEST_F(LpTextTest, TheProcessLocaleDoesNotChangeTheTextForm) {
  // A null result means the locale could not be set, and the current one stays in force.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    // Not installed: build it beside the test from the system's locale sources.
    const std::string command = "localedef -i de_DE -f UTF-8 '" + Path("de_DE.UTF-8") + "' >/dev/null 2>&1";
    // The exit status is not used; whether the locale can be set afterwards decides between
    // running and skipping the test.
    [[maybe_unused]] const int status = std::system(command.c_str());
    ::setenv("LOCPATH", dir_.c_str(), 1);
    // LOCPATH points the lookup at the test's folder for this one call and is removed again
    // straight after.
    const bool made = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    if (!made) GTEST_SKIP() << "no locale with a decimal comma (Debian package locales)";
  }
  // Confirms that the comma is really in force; with a period the test would pass without proving
  // anything.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const RecordSet set = TwoRecords();
  const std::string text = FormatLpText(set);
  RecordSet back;
  std::string err;
  const bool read = ParseLpText(text, "comma.txt", &back, &err);
  // The locale belongs to the whole process, so it is put back before the checks below: a failing
  // ASSERT returns at once and would leave the comma to later tests.
  std::setlocale(LC_ALL, "C");
  EXPECT_NE(text.find("1.5,-2.25,10,3.125,513\r\n"), std::string::npos) << text;
  ASSERT_TRUE(read) << err;
  EXPECT_EQ(back.Record(2).CenterlineSpan, -1234.567f);
}

TEST_F(LpTextTest, ValuesOfMoreThanSevenDigitsComeBackRoundedAndOddValuesReadBack) {
  RecordSet set;
  // 1.2345678f has eight digits and is written with seven, as 1.234568. The NaN and the infinities
  // go through the special words the reader knows, and INT32_MIN is the lowest value Flags can
  // hold.
  LoadRecords(&set, 0, 0, {LpRecord{1.2345678f, std::nanf(""), INFINITY, -INFINITY, INT32_MIN}});
  RecordSet back;
  std::string err;
  ASSERT_TRUE(ParseLpText(FormatLpText(set), "odd.txt", &back, &err)) << err;
  EXPECT_EQ(back.Record(1).Speed, 1.234568f);
  EXPECT_TRUE(std::isnan(back.Record(1).Displacement));
  EXPECT_EQ(back.Record(1).CenterlineSpan, INFINITY);
  EXPECT_EQ(back.Record(1).DriftAngle, -INFINITY);
  EXPECT_EQ(back.Record(1).Flags, INT32_MIN);
}

TEST_F(LpTextTest, ItemsMaySpreadOverLinesWithBlanks) {
  // The first line holds both header values and the count follows after an empty line. Record 2 is
  // split, with its flags 5 alone on the next line, and a line of blanks is skipped before record
  // 3. &H10 is hexadecimal for 16, and the last line is never read because three records are
  // complete.
  const std::string text = "\xEF\xBB\xBF 1 ,2\n\n3\r\n.5 , -.25,1E+2,\t0, 16\n1,2,3,4\n5\n  \n0,0,0,0,&H10\nignored,after\n";
  RecordSet set;
  std::string err;
  ASSERT_TRUE(ParseLpText(text, "loose.txt", &set, &err)) << err;
  EXPECT_EQ(set.Header1, 1);
  EXPECT_EQ(set.Header2, 2);
  ASSERT_EQ(set.RecordCount, 3);
  EXPECT_EQ(set.Record(1).Speed, 0.5f);
  EXPECT_EQ(set.Record(1).Displacement, -0.25f);
  EXPECT_EQ(set.Record(1).CenterlineSpan, 100.0f);
  EXPECT_EQ(set.Record(1).Flags, 16);
  EXPECT_EQ(set.Record(2).Flags, 5);
  EXPECT_EQ(set.Record(3).Flags, 16);
}

TEST_F(LpTextTest, MissingOrBadItemsNameTheFileAndTheProblem) {
  struct Case {
    const char* text;
    const char* problem;
  };
  const Case cases[] = {
      {"", "ends before Header1"},
      {"1\r\n2\r\n", "ends before the record count"},
      {"1\r\n2\r\n2\r\n1,2,3,4,5\r\n", "ends before record 2 of 2, Speed"},
      {"1\r\n2\r\n1\r\n1,2,3,4\r\n", "ends before record 1 of 1, Flags"},
      {"1\r\n2\r\n2147483647\r\n1,2,3,4,5\r\n", "ends before record 2 of 2147483647, Speed"},
      {"1\r\n2\r\n1\r\n1,abc,3,4,5\r\n", "line 4: record 1 of 1, Displacement 'abc' is not a single-precision number"},
      {"1\r\n2\r\n1\r\n1,,3,4,5\r\n", "line 4: record 1 of 1, Displacement '' is not"},
      {"1\r\n2\r\n1\r\n1,2,3,4,1.5\r\n", "Flags '1.5' is not a whole number"},
      {"1\r\n2\r\n1\r\n1,2,3,4,2147483648\r\n", "Flags '2147483648' is not a whole number"},
      {"1\r\n2\r\n1\r\n1e39,2,3,4,5\r\n", "Speed '1e39' is not"},
      {"1\r\n2\r\n1\r\n1,5;2,3,4,5\r\n", "Displacement '5;2' is not"},
      {"40000\r\n2\r\n1\r\n", "line 1: Header1 '40000' is not a whole number from -32768 to 32767"},
      {"1\r\nx\r\n1\r\n", "line 2: Header2 'x' is not"},
      {"1\r\n2\r\n-4\r\n", "negative record count (-4)"},
      {"1\r\n2\r\n0\r\n", "holds no records"},
      {"1\r\n2\r\n2.5\r\n", "line 3: the record count '2.5' is not a whole number"},
  };
  for (const Case& c : cases) {
    const std::string path = Path("bad.txt");
    WriteBytes(path, std::string(c.text));
    // Filled afresh for each case, so a reader that stored a header or record before failing would
    // change the values checked below.
    RecordSet set = TwoRecords();
    std::string err;
    EXPECT_FALSE(ReadLpText(path, &set, &err)) << c.text;
    EXPECT_NE(err.find("'" + path + "'"), std::string::npos) << err;
    EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    EXPECT_EQ(set.RecordCount, 2);
    EXPECT_EQ(set.Record(1).Speed, 1.5f);
  }
  RecordSet set;
  std::string err;
  EXPECT_FALSE(ReadLpText(Path("missing.txt"), &set, &err));
  EXPECT_NE(err.find("missing.txt"), std::string::npos) << err;
  // The folder "gone" does not exist, so the write must fail and name the path it was given.
  EXPECT_FALSE(WriteLpText(Path("gone/out.txt"), TwoRecords(), &err));
  EXPECT_NE(err.find("gone/out.txt"), std::string::npos) << err;
}

}  // namespace
}  // namespace sulcor
