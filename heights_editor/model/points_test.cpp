#include "model/points.h"

#include "model/model_test_support.h"

namespace elevo {
namespace {

using testing::MakeTrack;

class PointsTest : public testing::TempDir {
 protected:
  Points Load(const std::string& text, std::string* warning = nullptr) {
    std::string ignored;
    return LoadPoints(Write("points.txt", text), warning != nullptr ? warning : &ignored);
  }
  std::string warning_;
};

TEST_F(PointsTest, ReadsAssignmentsAndDataLines) {
  std::string warning;
  const Points p = Load(
      "3; -1 ;0\r\n"
      "1;10;2;20;3;30;4,5;4 0\r\n"
      "0;0;5;50;6;60;7,25;71\r\n"
      "2;12,5;;;;;8;80",
      &warning);
  EXPECT_EQ(warning, "");
  EXPECT_EQ(p.column_count, 8);
  const std::array<int, 16> expected = {6, -2, 0, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
  EXPECT_EQ(p.PairCol, expected);
  // Pair 0: the 0;0 point is dropped and the next line takes its row.
  ASSERT_EQ(p.PointCount(0), 2);
  EXPECT_EQ(p.Pair(0)->position[0], 1);
  EXPECT_EQ(p.Pair(0)->height[0], 10);
  EXPECT_EQ(p.Pair(0)->position[1], 2);
  EXPECT_EQ(p.Pair(0)->height[1], 12.5) << "decimal comma";
  // Pair 3: a space inside a number is ignored; the last line without CR LF still counts.
  ASSERT_EQ(p.PointCount(6), 3);
  EXPECT_EQ(p.Pair(6)->position[0], 4.5);
  EXPECT_EQ(p.Pair(6)->height[0], 40);
  EXPECT_EQ(p.Pair(6)->position[2], 8);
  EXPECT_EQ(p.Pair(6)->height[2], 80);
  EXPECT_EQ(p.Pair(2), nullptr) << "pairs no trace uses are not kept";
}

TEST_F(PointsTest, EdgesOfTheFormat) {
  // A 0;0 point on a last line without CR LF is padding like on any other line.
  EXPECT_EQ(Load("0;1\r\n1;2;3;4\r\n0;0;5;6").PointCount(0), 1);
  EXPECT_EQ(Load("0;1\r\n1;2;3;4\r\n0;0;5;6").PointCount(2), 2);
  // Lone LF (or CR) line ends end a line without eating the next line's first character.
  const Points lf = Load("0\n12;2\n13;4\r14;5\n");
  ASSERT_EQ(lf.PointCount(0), 3);
  EXPECT_EQ(lf.Pair(0)->position[1], 13);
  EXPECT_EQ(lf.Pair(0)->position[2], 14);
  // An assignment to a pair the file does not have, or a half pair index, means no pair.
  const Points bad = Load("1;0;0.5;-3\r\n1;2\r\n");
  EXPECT_EQ(bad.PairCol[0], -2);
  EXPECT_EQ(bad.PairCol[1], 0);
  EXPECT_EQ(bad.PairCol[2], -2);
  EXPECT_EQ(bad.PairCol[3], -2);
  // An empty field in the assignment line is pair 0; fields after the sixteenth are ignored.
  const Points many = Load(";0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0\r\n1;2\r\n");
  EXPECT_EQ(many.PairCol[0], 0);
  EXPECT_EQ(many.PairCol[15], 0);
}

TEST_F(PointsTest, AnOddColumnCountWarnsAndIgnoresTheLastColumn) {
  std::string warning;
  const Points p = Load("0\r\n1;2;3\r\n4;5;6\r\n", &warning);
  EXPECT_NE(warning.find("points.txt"), std::string::npos) << warning;
  EXPECT_NE(warning.find("odd"), std::string::npos) << warning;
  EXPECT_EQ(p.column_count, 3);
  ASSERT_EQ(p.PointCount(0), 2);
  EXPECT_EQ(p.Pair(0)->height[1], 5);
}

TEST_F(PointsTest, NoFileMeansNoPoints) {
  for (const Points& p : {LoadPoints(Path("missing.txt"), &warning_), Load("")}) {
    EXPECT_TRUE(p.pairs.empty());
    EXPECT_EQ(p.column_count, 0);
    for (int col : p.PairCol) EXPECT_EQ(col, -2);
  }
  EXPECT_EQ(warning_, "");
}

TEST_F(PointsTest, PositionsAndDistances) {
  // Sections of 5.08, 5.08 and 2.54 m: starts 0, 5.08, 10.16; lap 12.7 m.
  const Track track = MakeTrack({0}, {{100000}, {100000}, {50000}});
  Points p = Load("0\r\n2.54;1\r\n5.08;2\r\n7.62;3\r\n12.7;4\r\n14;5\r\n");
  ConvertPositions(p, track);
  const PointPair& pair = *p.Pair(0);
  ASSERT_EQ(pair.count, 5);
  const double expected[] = {0.5, 1, 1.5, 3, 2 + 3.84 / 2.54};
  for (int j = 0; j < 5; ++j) EXPECT_NEAR(pair.position[j], expected[j], 1e-12) << j;
  EXPECT_NEAR(pair.position[5], 3.5, 1e-12) << "closing point one lap after point 0";
  EXPECT_EQ(pair.height[5], 1);

  const double distances[] = {2.54, 5.08, 7.62, 12.7, 14};
  for (int j = 0; j < 5; ++j) {
    EXPECT_NEAR(*PointDistance(p, track, 0, j), distances[j], 1e-9) << j;
    EXPECT_NEAR(*PointDistance(p, track, 0, j + 5), distances[j] + 12.7, 1e-9) << j;
    EXPECT_NEAR(*PointDistance(p, track, 0, j - 5), distances[j] - 12.7, 1e-9) << j;
  }
  EXPECT_FALSE(PointDistance(p, track, 2, 0));
}

TEST_F(PointsTest, WritesFuzzSeeds) {
  const struct {
    const char* name;
    const char* text;
    int points_of_pair_0;
  } seeds[] = {
      {"two_pairs.txt", "1;0;-1\r\n0;10;1;20\r\n20;12,5;0;0\r\n40;15;2;21\r\n60;11", 4},
      {"odd_columns.txt", "0;0\r\n1;2;3\r\n4;5;6\r\n", 2},
      {"lone_line_ends.txt", "0\n12;2\n13;4\r14;5\n", 3},
  };
  for (const auto& seed : seeds) {
    EXPECT_EQ(ParsePoints(seed.text, seed.name, &warning_).PointCount(0), seed.points_of_pair_0) << seed.name;
    testing::WriteFuzzSeed("elevo_points_fuzzer", seed.name, seed.text);
  }
}

}  // namespace
}  // namespace elevo
