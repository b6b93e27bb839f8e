/*
 * Checks the diff by changing single words in a sample track's bytes, parsing both versions and
 * comparing the report's counts and texts.
 */
#include "trackscope/diff.h"

#include <bit>

#include <gtest/gtest.h>

#include "trackscope/test_files.h"

namespace trackscope {
namespace {

using test::Bytes;

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. The
// default list limit applies.
DiffReport Diff(const Bytes& a, const Bytes& b) {
  ObjectFile x, y;
  std::string err;
  EXPECT_TRUE(ReadObjectBytes(a, "a.N3D", &x, &err)) << err;
  EXPECT_TRUE(ReadObjectBytes(b, "b.N3D", &y, &err)) << err;
  return DiffObjectFiles(x, y);
}

TEST(Diff, IdenticalFiles) {
  const Bytes a = test::SampleTrackBytes();
  const DiffReport r = Diff(a, a);
  EXPECT_EQ(r.total, 0);
  EXPECT_EQ(DiffReportText(r, "a", "b"), "'a' and 'b' are identical\n");
}

TEST(Diff, ChangedVertexAndChangedChildOffset) {
  const Bytes a = test::SampleTrackBytes();
  const test::Layout l = test::Locate(a);
  Bytes b = a;
  // Entries are stored as w, x, y, z, so byte 4 is x, the second number in the expected text.
  test::SetFloat(b, l.vertices + 4, 7.5f);
  DiffReport r = Diff(a, b);
  ASSERT_EQ(r.total, 1) << DiffReportText(r, "a", "b");
  EXPECT_EQ(r.differences[0].rfind("vertex 0: (0, 0, 0, 0.5) vs (0, 7.5, 0, 0.5)", 0), 0u) << r.differences[0];

  b = a;
  const std::int64_t slu0 = l.Slu(a, 0);
  test::SetWord(b, slu0 + 8, test::WordAt(a, slu0 + 12));  // subtree 1 now points at subtree 2
  r = Diff(a, b);
  ASSERT_EQ(r.total, 1) << DiffReportText(r, "a", "b");
  // Byte 8 of the group is word 2, and the values print as integers because that word is not
  // marked as a float.
  EXPECT_EQ(r.differences[0], "tree: record type 0x4 at tree offset " + Hex(slu0 - l.base) + ", word 2: " +
                                  std::to_string(test::WordAt(a, slu0 + 8)) + " vs " +
                                  std::to_string(test::WordAt(a, slu0 + 12)));
}

TEST(Diff, CountsFloatsThatDifferOnlyInTheLastBit) {
  const Bytes a = test::SampleTrackBytes(2, 1);
  const test::Layout l = test::Locate(a);
  Bytes b = a;
  test::SetWord(b, l.vertices + 12, test::WordAt(a, l.vertices + 12) ^ 1);  // vertex 0's z
  const std::int64_t transform = l.base + 4 + 12;                           // set 0's x
  // Word 1 of the 0x13 record is marked as a float, so flipping its lowest bit raises the last-bit
  // count. The vertex is compared before the tree, which puts this difference at index 1.
  test::SetWord(b, transform + 4, test::WordAt(a, transform + 4) ^ 1);
  const DiffReport r = Diff(a, b);
  EXPECT_EQ(r.total, 2) << DiffReportText(r, "a", "b");
  EXPECT_EQ(r.last_bit_floats, 2);
  EXPECT_NE(r.differences[1].find("record type 0x13"), std::string::npos) << r.differences[1];
}

}  // namespace
}  // namespace trackscope
