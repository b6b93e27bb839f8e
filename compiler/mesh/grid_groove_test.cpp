#include "mesh/grid_groove.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/polygons_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::SwitchesOn;
using testing::UnwrapAll;

using GridGrooveTest = testing::PolygonFixture;

TEST_F(GridGrooveTest, GridBoxesInTheSectionAndBetweenTheLines) {
  struct Case {
    double lon, lat;
    bool drawn;
  };
  const Case cases[] = {
      {0, 2, true},       // at the section start: its interval starts 0.5 m before the section
      {60, 2, true},
      {100, 2, true},     // at the section end
      {100.5, 2, false},  // beyond it
      {50, -4, false},    // on F's From
      {50, 6, false},     // on G's From
  };
  AddWall(-4, -4, 1);
  AddWall(6, 6, 1);
  const Wall& F = track.walls[0];
  for (const Case& c : cases) {
    object.grid_boxes.clear();
    object.grid_boxes.push_back(GridBox{0, c.lon, c.lat});
    T4GroupList list;
    AddGridBoxPolygons(ctx, list, slu, section(), F, track.walls[1]);
    const auto polys = UnwrapAll(list);
    ASSERT_EQ(polys.size(), c.drawn ? 1u : 0u) << c.lon << ", " << c.lat;
    if (!c.drawn) continue;
    const PolygonNode& box = *polys[0].polygon;
    EXPECT_EQ(box.type(), 0x81F);
    EXPECT_EQ(polys[0].texture->texture_class, 10);
    ASSERT_EQ(box.vertices.size(), 4u);
    // RF, RT, LT, LF of a 2 m by 0.5 m rectangle ending at lon, just above the road; along
    // texture from 1 to 0, across as a kerb.
    const double x[] = {c.lon - 0.5, c.lon, c.lon, c.lon - 0.5}, y[] = {c.lat - 1, c.lat - 1, c.lat + 1, c.lat + 1};
    const double u[] = {1, 0, 0, 1}, v[] = {1, 1, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
      const Point3 p = Position(box.vertices[i].vertex);
      EXPECT_NEAR(p.x, x[i], 1e-9);
      EXPECT_NEAR(p.y, y[i], 1e-9);
      EXPECT_NEAR(p.z, 0.00001, 1e-12);
      EXPECT_EQ(box.vertices[i].tx, u[i]);
      EXPECT_NEAR(box.vertices[i].ty, v[i], 1e-12);
    }
  }
}

TEST_F(GridGrooveTest, GridBoxMessages) {
  AddWall(-4, -4, 1);
  AddWall(6, 6, 1);
  const Wall& F = track.walls[0];
  object.grid_boxes.push_back(GridBox{0, 20, 2});
  object.grid_boxes.push_back(GridBox{1, 200, 2});
  const ScopedConfiguration on(SwitchesOn({LogSwitch::trackgrid}));
  T4GroupList list;
  EXPECT_EQ(Printed([&] { AddGridBoxPolygons(ctx, list, slu, section(), F, track.walls[1]); }),
            "MAAB\372lon x lat [    20.0000x     2.0000]\nGB in tksec\nAdding Grid Box (    20.000,      2.000)\n"
            "MAAB\372lon x lat [   200.0000x     2.0000]\n");
}

TEST_F(GridGrooveTest, ZeroLengthSectionHoldsNoGridBox) {
  track.sections[0].length = 0;
  track.sections[0].end = 0;
  AddWall(-4, -4, 1);
  AddWall(6, 6, 1);
  const Wall& F = track.walls[0];
  object.grid_boxes.push_back(GridBox{0, 0, 2});
  T4GroupList list;
  AddGridBoxPolygons(ctx, list, slu, section(), F, track.walls[1]);
  EXPECT_EQ(list.Count(), 0);
}

CutList Cuts(std::initializer_list<double> values) {
  CutList c;
  for (double t : values) c.Add(t);
  return c;
}

TEST_F(GridGrooveTest, OneCutEveryTwoMetresWithZero2Bit0x2000) {
  AddWall(-10, -10, 2050, 1, 0x2000);
  CutList cuts;
  const std::string out = Printed([&] { cuts = GrooveCuts(ctx, section(), Cuts({0, 1})); });
  EXPECT_NE(out.find("Increasing number of groove polygons for this section by 1 every 2 metres.\nAdding 51 "
                     "pieces.\nAdding t=   0.00000\nAdding t=   0.01961\n"),
            std::string::npos);
  // The 50 cuts i/51 pruned at 0.2 leave every tenth.
  const std::vector<double> expected = {0, 10.0 / 51, 20.0 / 51, 30.0 / 51, 40.0 / 51, 50.0 / 51, 1};
  ASSERT_EQ(cuts.Count(), int(expected.size()));
  for (int i = 0; i < cuts.Count(); ++i) EXPECT_NEAR(cuts[i], expected[std::size_t(i)], 1e-12);
}

TEST_F(GridGrooveTest, GrooveCutsWhereItsNominalBandCrossesATrace) {
  track.sections[0].length = track.sections[0].end = 8;
  groove.Add(GrooveEntry{0, 0, 1, 0, 2});
  groove.Add(GrooveEntry{1, 4, 1, 8, 2});  // the centre moves from 0 to 4 over the 8 m
  AddWall(-10, -10, 2050, 1);
  const CutList cuts = GrooveCuts(ctx, section(), Cuts({0, 1}));
  // The right edge (centre - 1.75) crosses 0 at lon 3.5, the left (centre + 1.75) crosses 5 at 6.5.
  const std::vector<double> expected = {0, 3.5 / 8, 6.5 / 8, 1};
  ASSERT_EQ(cuts.Count(), int(expected.size()));
  for (int i = 0; i < cuts.Count(); ++i) EXPECT_NEAR(cuts[i], expected[std::size_t(i)], 1e-12);

  // Zero2 0x4000 on the first wall: no cuts added.
  track.walls[0].Zero2 = 0x4000;
  CutList plain;
  EXPECT_EQ(Printed([&] { plain = GrooveCuts(ctx, section(), Cuts({0, 1})); }),
            "Not increasing number of groove polygons for this section.\n");
  EXPECT_EQ(plain.Count(), 2);
}

// Every quarter-metre step of either nominal edge adds a cut per trace it spans, in the order
// of the traces, however they are ordered and however the edge weaves across them.
TEST_F(GridGrooveTest, GrooveCrossingCutsFindEveryTraceEachStepSpans) {
  const std::vector<double> traces = {5, -10, 3.25, 0, -5, 10, 0.5};
  track.trace_count = static_cast<int>(traces.size());
  for (std::size_t i = 0; i < traces.size(); ++i) track.Traces[i] = traces[i];
  // The centre weaves between -6 and 6 with steps that span none, one or several traces.
  for (int k = 0; k <= 20; ++k) {
    groove.Add(GrooveEntry{k, 6 * std::sin(k * 1.3) + (k % 3 == 0 ? 0.5 : 0), 1, 5.0 * k, 2});
  }
  AddWall(-10, -10, 2050, 1);

  std::vector<double> expected;
  const int m = 400 + 1;  // four steps a metre over 100 m
  for (int i = 0; i < m; ++i) {
    const double rA = groove.GrooveLateral(100.0 * i / m) - 1.75, rB = groove.GrooveLateral(100.0 * (i + 1) / m) - 1.75;
    for (const double e : {0.0, 3.5}) {
      const double e0 = rA + e, e1 = rB + e;
      if (e0 == e1) continue;
      for (const double p : traces) {
        if (p >= std::min(e0, e1) && p <= std::max(e0, e1)) {
          expected.push_back(double(i) / m + (double(i + 1) / m - double(i) / m) * (p - e0) / (e1 - e0));
        }
      }
    }
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_GT(expected.size(), 20u);

  const CutList cuts = GrooveCrossingCuts(ctx, section(), Cuts({0, 1}));
  ASSERT_EQ(cuts.Count(), int(expected.size()) + 2);  // and the slice's own 0 and 1
  std::vector<double> found;
  for (int i = 0; i < cuts.Count(); ++i) {
    if (cuts[i] != 0 && cuts[i] != 1) found.push_back(cuts[i]);
  }
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i], expected[i], 1e-12) << i;
}

TEST_F(GridGrooveTest, GroovePolygonsFillTheGrooveWithinTheBand) {
  // Centre 0, 2 m wide, opacity 0.75, two entries in every bucket the cuts reach.
  for (double lon : {0.0, 9.0, 10.0, 19.0, 20.0, 29.0, 30.0, 39.0}) groove.Add(GrooveEntry{0, 0, 0.75, lon, 2});
  AddWall(-10, -10, 2050, 1);
  AddWall(-5, -5, 1);
  AddWall(0.5, 0.5, 1);
  AddWall(2, 2, 1);
  AddWall(5, 5, 1);
  const auto groove_of = [&](int f, int g) {
    return MakeGroovePolygons(ctx, slu, section(), track.walls[std::size_t(f)], track.walls[std::size_t(g)], 1,
                              Cuts({0, 0.15, 0.3}));
  };
  const T4GroupList list = groove_of(1, 2);
  const auto polys = UnwrapAll(list);
  ASSERT_EQ(polys.size(), 4u);  // two intervals, each split at the trace at 0
  for (const auto& w : polys) {
    EXPECT_EQ(w.polygon->type(), 0x820);
    for (const PolygonVertex& v : w.polygon->vertices) {
      const Point3 p = Position(v.vertex);
      EXPECT_GE(p.y, -1 - 1e-9);   // the groove's right edge
      EXPECT_LE(p.y, 0.5 + 1e-9);  // held to G's line
      EXPECT_EQ(static_cast<std::uint32_t>(v.values[0]), 0xBF000000u);
    }
  }
  EXPECT_EQ(object.groove_polygon_count, 4);
  EXPECT_EQ(object.polygon_count, 0);

  EXPECT_EQ(groove_of(3, 4).Count(), 0);  // the groove lies right of the band
  EXPECT_EQ(groove_of(0, 1).Count(), 0);  // and left of this one
  EXPECT_EQ(object.groove_polygon_count, 4);
}

}  // namespace
}  // namespace kurvex
