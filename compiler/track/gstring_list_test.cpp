/*
 * Checks the string list's offsets, its searches by text and by offset, its iteration and its log
 * output. Expected offsets are sums of text lengths plus one zero byte each, so changing a string
 * in a test moves the offsets after it.
 */
#include "track/gstring_list.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "frontend/configuration.h"

namespace kurvex {
namespace {

TEST(GStringListTest, OffsetsFollowLengthsAndTotalSizeCountsTheClosingByte) {
  GStringList list;
  EXPECT_EQ(list.TotalSize(), 1);
  EXPECT_EQ(list.AddString("ab"), 0);
  EXPECT_EQ(list.AddString("c", 77), 3);
  EXPECT_EQ(list.NextOffset(), 5);
  EXPECT_EQ(list.TotalSize(), 6);
  // An empty string still takes one byte for its zero, moving the next offset from 5 to 6.
  EXPECT_EQ(list.AddString(""), 5);
  EXPECT_EQ(list.NextOffset(), 6);
  EXPECT_EQ(list.AddString("ab"), 6);  // no merging of equal strings
  EXPECT_EQ(list.Count(), 4);
  // A zero byte ends the string, as it does in the block.
  EXPECT_EQ(list.AddString(std::string("x\0yz", 4)), 9);
  // Only "x" is stored from the four characters, so the offset moves by two, from 9 to 11.
  EXPECT_EQ(list.NextOffset(), 11);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.FindString("ab"), -1);
  EXPECT_EQ(list.AddString("q"), 0);
}

TEST(GStringListTest, FindStringAnswersTheFirstExactMatch) {
  GStringList list;
  list.AddString("tree");
  list.AddString("Tree");
  list.AddString("tree");
  list.AddString("");
  // The four strings start at 0, 5, 10 and 15; the second "tree" at 10 is never the answer.
  EXPECT_EQ(list.FindString("tree"), 0);
  EXPECT_EQ(list.FindString("Tree"), 5);
  EXPECT_EQ(list.FindString(""), 15);
  EXPECT_EQ(list.FindString("tre"), -1);
  EXPECT_EQ(list.FindString("TREE"), -1);

  EXPECT_EQ(list.FindOrAddString("Tree"), 5);
  EXPECT_EQ(list.FindOrAddString("bush"), 16);
  EXPECT_EQ(list.FindOrAddString("bush"), 16);
  // This call adds "a" and then fails to find the full three-character text.
  EXPECT_EQ(list.FindOrAddString(std::string("a\0b", 3)), -1);
  // Four strings from the start, one "bush" although it was asked for twice, and the "a" just
  // stored.
  EXPECT_EQ(list.Count(), 6);
}

TEST(GStringListTest, StringAtKnowsOnlyOffsetsWhereAStringStarts) {
  GStringList list;
  list.AddString("ab");
  list.AddString("c");
  list.AddString("");
  EXPECT_EQ(list.StringAt(0), "ab");
  EXPECT_EQ(list.StringAt(3), "c");
  EXPECT_EQ(list.StringAt(5), "");
  // 1 lies inside "ab", 2 and 4 are zero bytes, and 6 is the next free offset, where no string
  // starts yet.
  for (int offset : {-1, 1, 2, 4, 6, 1000}) {
    EXPECT_EQ(list.StringAt(offset), "!Underbukser!\n") << offset;
  }
  EXPECT_EQ(GStringList().StringAt(0), "!Underbukser!\n");
}

TEST(GStringListTest, IteratesInInsertionOrder) {
  GStringList list;
  EXPECT_EQ(list.First(), nullptr);
  list.AddString("a");
  list.AddString("bb");
  std::string seen;
  for (const GString* e = list.First(); e != nullptr; e = list.Next()) {
    seen += std::to_string(e->offset) + ":" + e->text + ";";
  }
  EXPECT_EQ(seen, "0:a;2:bb;");
  // Asking again after the end must not restart the iteration.
  EXPECT_EQ(list.Next(), nullptr);
}

TEST(GStringListTest, PrintsOnlyUnderTheStringsSwitch) {
  const auto run = [](bool on) {
    Configuration c;
    c.switches[static_cast<int>(LogSwitch::strings)] = on ? 1 : 0;
    ScopedConfiguration scope(c);
    ::testing::internal::CaptureStdout();
    GStringList list;
    list.AddString("ab");
    list.AddString("c");
    list.Dump();
    // printf output may still sit in the stdio buffer, so it is flushed before the captured text
    // is fetched.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  };
  EXPECT_EQ(run(false), "");
  EXPECT_EQ(run(true),
            "Added STRN 'ab' @ offset 0\n"
            "Added STRN 'c' @ offset 3\n"
            "GStringList\n"
            "offset:     0, 'ab'\n"
            "offset:     3, 'c'\n"
            "/GStringList\n");
}

}  // namespace
}  // namespace kurvex
