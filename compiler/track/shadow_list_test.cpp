/*
 * Runs ReadShadows on small files in a temporary folder and compares both what it prints and what
 * it keeps in the list. Output is captured by Printed, which runs the reader inside a lambda, so
 * the list has to be checked after that call. Bad input is expected to end in a message, with the
 * entries before it kept.
 */
#include "track/shadow_list.h"

#include <gtest/gtest.h>

#include "track/side_file_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::TempDir;
using testing::WriteText;

// The count is only an upper limit on the lines read: -4 reads none and reports nothing, while 5
// and 2147483647 stop where the file ends. In the second case entry 0 swallows the line of id 2 as
// its comment, so entry 1 is id 3.
TEST(ReadShadowsTest, PrintsCountAndEntriesWhateverTheSwitches) {
  TempDir dir;
  const struct {
    std::string text;
    std::string printed;  // %F stands for the file's name
    int kept;
  } cases[] = {
      {"2\n1 0.5 0.75 first\n2 0.25 0.5 second, last line without line end", 
       "num=2\n[0] 1 0.500000 0.750000\n[1] 2 0.250000 0.500000\n", 2},
      // The blank before the comment skips a line end: a line without a comment takes the next
      // line as its comment, as fscanf does.
      {"2\n1 0.5 0.75\n2 0.25 0.5 second\n3 1 1 third\n", "num=2\n[0] 1 0.500000 0.750000\n[1] 3 1.000000 1.000000\n",
       2},
      {"5\n1 0.5 0.75 first\n", "num=5\n[0] 1 0.500000 0.750000\n"
       "Stopped reading '%F' at line 3: expected a whole number, found the end of the file.\n", 1},
      {"2\n1 x 0.75 first\n", "num=2\nStopped reading '%F' at line 2: expected a number, found 'x'.\n", 0},
      {"two\n", "Stopped reading '%F' at line 1: expected a whole number, found 'two'.\n", 0},
      {"-4\n1 0.5 0.5 c\n", "num=-4\n", 0},
      {"2147483647\n", "num=2147483647\nStopped reading '%F' at line 2: expected a whole number, found the end of "
       "the file.\n", 0},
  };
  for (const auto& c : cases) {
    const std::string file = WriteText(dir, "t.SHW", c.text);
    std::string expected = c.printed;
    // The path is known only once the file is written, so it is put in here.
    if (const auto at = expected.find("%F"); at != std::string::npos) expected.replace(at, 2, file);
    ShadowList list;
    EXPECT_EQ(Printed([&] { ReadShadows(list, file); }), expected) << c.text;
    EXPECT_EQ(static_cast<int>(list.entries.size()), c.kept) << c.text;
  }
}

TEST(ReadShadowsTest, KeepsSinglePrecisionValues) {
  TempDir dir;
  ShadowList list;
  Printed([&] { ReadShadows(list, WriteText(dir, "t.SHW", "1\n-3 0.1 2.5 c\n")); });
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].id, -3);
  // The expected value is a float literal, as the double 0.1 would not equal the stored float.
  EXPECT_EQ(list.entries[0].a, 0.1f);
  EXPECT_EQ(list.entries[0].b, 2.5f);
}

TEST(ReadShadowsTest, MissingFileGivesAnEmptyList) {
  TempDir dir;
  ShadowList list;
  const std::string file = dir.File("none.SHW");
  EXPECT_EQ(Printed([&] { ReadShadows(list, file); }), "Error opening shadow file: '" + file + "'\n");
  EXPECT_TRUE(list.entries.empty());
}

}  // namespace
}  // namespace kurvex
