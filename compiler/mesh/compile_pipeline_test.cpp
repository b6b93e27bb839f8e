/*
 * Checks the compile's early stages by what they print and by the lists they leave, plus the
 * visibility list and the tuning check on their own. The list tests feed hand-made SLUs to
 * BuildVisList and compare step and index pairs. The fixture loads a walled course into a
 * temporary directory; a test writes the side files or leaves them out, puts a configuration in
 * place, then calls Run, which compiles and returns the output up to the end of stage 9. The last
 * test runs CheckTuning over a table of values and compares both its messages and its answer.
 */
#include "mesh/compile_pipeline.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "mesh/tuning_check.h"
#include "track/side_file_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::TempDir;
using testing::WriteText;

// Lays SLUs end to end from 0, so only their ends need giving: {40, 70, 100} gives a second SLU
// with start 40 and length 30. The id is read before the push, which makes it equal to the SLU's
// index.
SluList SlusEndingAt(std::initializer_list<double> ends) {
  SluList list;
  double start = 0;
  for (double end : ends) {
    Slu s;
    s.id = list.Count();
    s.start = start;
    s.length = end - start;
    s.end = end;
    list.slus.push_back(s);
    start = end;
  }
  return list;
}

// In a VisEntry `slu` holds the step number and `section` the index of the SLU that the step falls
// in, so a pair reads {step, SLU index}.
std::vector<std::pair<int, int>> Pairs(const std::vector<VisEntry>& vis) {
  std::vector<std::pair<int, int>> pairs;
  for (const VisEntry& e : vis) pairs.emplace_back(e.slu, e.section);
  return pairs;
}

TEST(VisListTest, EachStepGetsTheSluItStartsIn) {
  using P = std::vector<std::pair<int, int>>;
  // A step is about 13.317 m. In the first case step 3 lies at 39.95 m, still in the SLU ending at
  // 40, and step 4 at 53.27 m is in the next. A step beyond the last end gets the SLU count as its
  // index, one more than the last valid one; no SLUs give no steps.
  const struct {
    SluList slus;
    P pairs;
  } cases[] = {
      // 100 m: steps 0 to 8 (d up to 106.535), the last one past the last SLU.
      {SlusEndingAt({40, 70, 100}), P{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 3}}},
      // SLUs shorter than a step are passed over; an SLU ending exactly at a step keeps it.
      {SlusEndingAt({5, 10, kVisStep, 30}), P{{0, 0}, {1, 2}, {2, 3}, {3, 4}}},
      {SlusEndingAt({}), P{}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pairs(BuildVisList(c.slus)), c.pairs);

  const std::vector<VisEntry> vis = BuildVisList(SlusEndingAt({40, 70, 100}));
  EXPECT_NEAR(vis.back().slu * kVisStep, 106.535, 0.001);
}

TEST(VisListTest, AnEndThatIsNotANumberDoesNotHoldTheCursor) {
  SluList slus = SlusEndingAt({10, 20});
  // Comparisons with NaN are false, so a cursor that moves on only when the end is less than the
  // distance would stay at SLU 0 for good. The expected pairs have step 0 pass over it to SLU 1 at
  // once.
  slus.slus[0].end = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Pairs(BuildVisList(slus)), (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 2}}));
}

Configuration Tuned(double max_error) {
  Configuration c;
  // Filled by position: the seventh value is MAX_ERROR, so a field inserted before it in Tuning
  // would shift the numbers without a compile error.
  c.tuning = {50, 200, 10, 20, 40, 1, max_error, 100, 100, 100};
  return c;
}

// The course of the track tests with walls that close every section.
TrackFixture WalledCourse() {
  TrackFixture f = testing::Course();
  for (int s = 0; s < f.SectionCount(); ++s) testing::AddCheckedWalls(f, s);
  return f;
}

// What stages 1 to 9 print: the start of `out`, up to and including "VisList Generated.".
std::string FirstNineStages(const std::string& out) {
  const std::string last = "VisList Generated.\n";
  const std::size_t at = out.find(last);
  // Without the marker the whole output comes back, so a failed comparison shows how far the
  // compile got.
  return at == std::string::npos ? out : out.substr(0, at + last.size());
}

class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override { track_ = testing::Loaded(WalledCourse(), dir_); }

  // The side files of the course, each with a few lines.
  void WriteSideFiles() {
    WriteText(dir_, "t.GRV", "G\n0 1 0.5 5 2\n1 2 0.5 8 2\n");
    WriteText(dir_, "t.SHW", "1\n3 0.5 0.25 shade\n");
    // Three stall lines, yet the tests expect two grid boxes.
    WriteText(dir_, "t.INI", "stall_19 = 0 0\nstall_0 = 10 -2\nstall_1 = 20 2\n");
    WriteText(dir_, "t.TEX", "0 0 0 45 45 default.mip\n1 0 2 10 10 road.mip\n");
    WriteText(dir_, "t.FB", "1 2 3 4\n");
  }

  // What the compile prints up to the end of stage 9.
  std::string Run(Track3DO& object) {
    // Later stages print too; cutting their text off keeps these tests independent of it. The
    // return value is still that of the whole compile, so each test using Run also requires it to
    // be 0.
    return FirstNineStages(Printed([&] {
      EXPECT_EQ(Compile(object, &track_, dir_.File("t.TEX"), dir_.File("t.INI"), dir_.File("t.GRV"),
                        dir_.File("t.FB"), dir_.File("t.SHW")),
                0);
    }));
  }

  TempDir dir_;
  TrackDescription track_;
};

TEST_F(CompileTest, StagesOneToNinePrintTheirMessagesInOrder) {
  WriteSideFiles();
  ScopedConfiguration config(Tuned(0.05));
  Track3DO object;
  EXPECT_EQ(Run(object),
            "Grooveadelic finished\n"
            "shadow constructed.\n"
            "num=1\n"
            "[0] 3 0.500000 0.250000\n"
            "Section shadowing file loaded.\n"
            "Initial lists created\n"
            "Ini file loaded\n"
            "Texture file loaded.\n"
            "FB file loaded.\n"
            "SLU List generated.\n"
            "VisList Generated.\n");
  EXPECT_EQ(object.grid_boxes.size(), 2u);
  // The first texture line supplies the default name and makes no entry; the second makes the
  // single entry. Both names go into the string list, hence 2 strings.
  EXPECT_EQ(object.textures.default_name, "default.mip");
  EXPECT_EQ(object.textures.entries.size(), 1u);
  EXPECT_EQ(object.strings.Count(), 2);
  EXPECT_EQ(object.fb_list.size(), 1u);
  // A straight, the left-hand corner in 4 SLUs, a straight, the right-hand corner in 2: 8 SLUs
  // over 249.96 m, so steps 0 to 19.
  ASSERT_EQ(object.VisList.size(), 20u);
  EXPECT_EQ(object.VisList.back().slu, 19);
  // Step 19 lies at about 253.02 m, past the end at 249.96 m, so its index is 8, one beyond the
  // last SLU. Step 8, at 106.535 m, is already in the second SLU.
  EXPECT_EQ(object.VisList.back().section, 8);
  EXPECT_EQ(object.VisList[8].section, 1);
}

TEST_F(CompileTest, MissingSideFilesAreReportedAndTheStagesGoOn) {
  ScopedConfiguration config(Tuned(0.05));
  Track3DO object;
  // Built by append: GCC 12 at -O2 wrongly warns (-Wrestrict) on "'" + std::string.
  auto name = [&](const char* n) { return std::string("'").append(dir_.File(n)).append("'"); };
  // Each stage still prints its closing message after the error, and Run still expects 0. The
  // visibility list keeps its 20 steps, as it depends on the track and not on the side files.
  EXPECT_EQ(Run(object),
            "Error opening groove file: " + name("t.GRV") + "\n"
            "Grooveadelic finished\n"
            "shadow constructed.\n"
            "Error opening shadow file: " + name("t.SHW") + "\n"
            "Section shadowing file loaded.\n"
            "Initial lists created\n"
            "Could not load .ini file - " + name("t.INI") + " - quite a big problem!\n"
            "Ini file loaded\n"
            "Error opening texture file: " + name("t.TEX") + "\n"
            "Texture file loaded.\n"
            "Error opening FB file: " + name("t.FB") + "\n"
            "FB file loaded.\n"
            "SLU List generated.\n"
            "VisList Generated.\n");
  EXPECT_EQ(object.VisList.size(), 20u);
}

TEST_F(CompileTest, SwitchesAddTheirMessages) {
  WriteSideFiles();
  Configuration c = Tuned(0.05);
  for (LogSwitch s : {LogSwitch::strings, LogSwitch::lists, LogSwitch::trackgrid}) c.switches[static_cast<int>(s)] = 1;
  ScopedConfiguration config(c);
  Track3DO object;
  const std::string out = Run(object);
  // Looked for as fragments, since the switches add lines among the usual ones. The second string
  // starts at offset 12 because "default.mip" takes 11 characters and a terminator.
  for (const char* expected : {"2 Gridboxes: \n[  0]:     11.500,     -2.000\n",
                               "Texture file loaded.\nBig willy style\nGStringList\n"
                               "offset:     0, 'default.mip'\noffset:    12, 'road.mip'\n/GStringList\n",
                               "Adding 6 FB's\n"}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << " in\n" << out;
  }
}

TEST(CompileWithoutTrackTest, AnswersMinusOne) {
  Track3DO object;
  EXPECT_EQ(Compile(object, nullptr, "a", "b", "c", "d", "e"), -1);
}

TEST(CheckTuningTest, RefusesValuesThatLeaveTheMeshUndefined) {
  TempDir dir;
  // Corners of centre radius 50 (section 1) and 20 (section 3).
  const TrackDescription track = testing::Loaded(testing::Course(), dir);
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Each row gives the complete output, so a value without a message is one the check accepts. The
  // limit on MAX_ERROR comes from the tightest corner: 2 * 20 = 40 is refused, 39.99 passes. Rows
  // with seven values leave the rest at 0, which draws no message, and a NaN is reported once, as
  // not finite, without a second message about being greater than 0.
  const struct {
    Tuning tuning;
    std::string printed;
  } cases[] = {
      {Tuned(0.05).tuning, ""},
      {Tuned(39.99).tuning, ""},
      {Tuned(40).tuning,
       "Tuning value MAX_ERROR = 40 (from 't.SET') must be less than twice the centre radius of every corner; "
       "the corner of section 3 has 20.000 m.\n"},
      {Tuned(0).tuning, "Tuning value MAX_ERROR = 0 (from 't.SET') must be greater than 0.\n"},
      {Tuning{},  // no tuning file: every value 0
       "Tuning value nu_d_one = 0 (from 't.SET') must be greater than 0.\n"
       "Tuning value nu_d_two = 0 (from 't.SET') must be greater than 0.\n"
       "Tuning value nu_d_three = 0 (from 't.SET') must be greater than 0.\n"
       "Tuning value MAX_ERROR = 0 (from 't.SET') must be greater than 0.\n"},
      {Tuning{50, 200, 10, -1, 40, 1, 0.05}, "Tuning value nu_d_two = -1 (from 't.SET') must be greater than 0.\n"},
      {Tuning{kNaN, 200, 10, 20, 40, 1, 0.05}, "Tuning value nu_l_one = nan (from 't.SET') is not a finite number.\n"},
      {Tuning{50, 200, 10, 20, 40, 1, kNaN}, "Tuning value MAX_ERROR = nan (from 't.SET') is not a finite number.\n"},
      {Tuning{50, 200, 10, 20, 40, -HUGE_VAL, 0.05},
       "Tuning value texscale = -inf (from 't.SET') is not a finite number.\n"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    EXPECT_EQ(Printed([&] { ok = CheckTuning(track, c.tuning, "t.SET"); }), c.printed);
    // The check must answer true exactly when it prints nothing.
    EXPECT_EQ(ok, c.printed.empty()) << c.printed;
  }
}

}  // namespace
}  // namespace kurvex
