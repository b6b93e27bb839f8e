#include "model/cell_edits.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <vector>

#include "common/file_io.h"
#include "model/coefficient_tools.h"
#include "model/height_math.h"
#include "model/model_test_support.h"

namespace elevo {
namespace {

using testing::FixtureTrack;

// The bytes a save of the track writes (fillers fixed, so that equal tables give equal bytes).
std::vector<std::uint8_t> SavedBytes(const Track& track, std::vector<std::uint8_t> file) {
  std::string err;
  EXPECT_TRUE(WriteElevationRecords(track, &file, &err, [] { return 0.25f; })) << err;
  return file;
}

TraceSet AllTraces() {
  TraceSet set;
  set.fill(true);
  return set;
}

class CellEditsTest : public testing::TempDir {
 protected:
  void SetUp() override {
    testing::TempDir::SetUp();
    track = LoadFixture(FixtureTrack());
    std::string err;
    ASSERT_TRUE(common::ReadWholeFile(Path("fixture.GTK"), &file, &err)) << err;
    std::string warning;
    points = LoadPoints(Write("points.txt", "0;0;0\r\n0;0.8\r\n30;0.9\r\n60;1.4\r\n90;1.1\r\n120;0.7\r\n"), &warning);
    ConvertPositions(points, track);
  }
  Track track;
  std::vector<std::uint8_t> file;
  Points points;
};

// Every kind of change: undo gives back the bytes a save wrote before it, redo those after it.
TEST_F(CellEditsTest, UndoAndRedoRestoreTheSavedBytesOfEveryKindOfChange) {
  const std::pair<const char*, std::function<void(Track&)>> changes[] = {
      {"Modify", [](Track& k) { ApplyTyped(k, 0, 2, 13.3, -0.0271); }},
      {"Modify widening the height range", [](Track& k) { ApplyTyped(k, 2, 1, 250.75, 0.5); }},
      {"Merge", [](Track& k) { Merge(k, 0, 2, AllTraces()); }},
      {"Copy", [this](Track& k) { CopyToOtherTraces(k, 1, 3, 2, AllTraces()); }},
      {"Fix", [](Track& k) { FixMismatches(k, 0, 3, AllTraces()); }},
      {"Generate", [this](Track& k) { GenerateFromPoints(k, points, 0, 3, AllTraces()); }},
  };
  const std::vector<std::uint8_t> original = SavedBytes(track, file);
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    Track k = track;
    const CoefficientSnapshot before = TakeSnapshot(k);
    change(k);
    const CoefficientEdit edit = CoefficientEdit::Between(before, k);
    ASSERT_FALSE(edit.empty());
    const Track changed = k;
    const std::vector<std::uint8_t> after = SavedBytes(k, file);
    ASSERT_NE(after, original);

    edit.Undo(k);
    EXPECT_EQ(SavedBytes(k, file), original);
    EXPECT_EQ(TakeSnapshot(k).cells, TakeSnapshot(track).cells);  // the closing column too
    EXPECT_EQ(k.height_max, track.height_max);
    EXPECT_EQ(k.height_min, track.height_min);
    edit.Redo(k);
    EXPECT_EQ(SavedBytes(k, file), after);
    EXPECT_EQ(TakeSnapshot(k).cells, TakeSnapshot(changed).cells);
    EXPECT_EQ(k.height_max, changed.height_max);
  }
}

TEST_F(CellEditsTest, AnOperationThatChangesNothingIsAnEmptyEdit) {
  FixMismatches(track, 0, 3, AllTraces());
  const CoefficientSnapshot before = TakeSnapshot(track);
  FixMismatches(track, 0, 3, AllTraces());  // a second fix changes nothing
  EXPECT_TRUE(CoefficientEdit::Between(before, track).empty());
}

// A drag is many Modify steps; absorbed into one edit they undo to the state before the press.
TEST_F(CellEditsTest, AbsorbedStepsUndoAsOne) {
  const Track start = track;
  CoefficientSnapshot before = TakeSnapshot(track);
  ApplyTyped(track, 1, 2, 12.0, 0.01);
  CoefficientEdit drag = CoefficientEdit::Between(before, track);
  for (double h : {14.0, 300.0, 13.0}) {  // 300 m widens the height range on the way
    before = TakeSnapshot(track);
    ApplyTyped(track, 1, 2, h, 0.02);
    drag.Absorb(CoefficientEdit::Between(before, track));
  }
  const Track end = track;
  EXPECT_TRUE(drag.changesHeightRange());
  drag.Undo(track);
  EXPECT_EQ(SavedBytes(track, file), SavedBytes(start, file));
  EXPECT_EQ(track.height_max, start.height_max);
  drag.Redo(track);
  EXPECT_EQ(TakeSnapshot(track).cells, TakeSnapshot(end).cells);
  EXPECT_EQ(track.height_max, end.height_max);

  // A drag that comes back to where it started leaves nothing to undo.
  Track k = start;
  before = TakeSnapshot(k);
  const Coefficients first{k.cell(0, 1).Alt, k.cell(0, 1).delta3, k.cell(0, 1).delta2, k.cell(0, 1).delta1};
  k.cell(0, 1).Alt += 5;
  CoefficientEdit there_and_back = CoefficientEdit::Between(before, k);
  before = TakeSnapshot(k);
  k.cell(0, 1).Alt = first.Alt;
  there_and_back.Absorb(CoefficientEdit::Between(before, k));
  EXPECT_TRUE(there_and_back.empty());
}

TEST_F(CellEditsTest, StraightMarkUndoes) {
  const StraightEdit edit{2, 3, false, true};
  edit.Redo(track);
  EXPECT_TRUE(track.cell(2, 3).straight);
  edit.Undo(track);
  EXPECT_FALSE(track.cell(2, 3).straight);
}

}  // namespace
}  // namespace elevo
