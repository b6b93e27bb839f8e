#include "line_editor/model/record_edit.h"

#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "line_editor/model/value_text.h"

namespace sulcor {
namespace {

// Two records, the second with a NaN carrying a payload and a negative zero, which no text
// round trip gives back.
RecordSet TwoRecords() {
  RecordSet set;
  set.Header1 = -3;
  set.Header2 = 77;
  set.RecordCount = 2;
  set.records = {{1.5f, -2.25f, 10.0f, 3.125f, 513},
                 {std::bit_cast<float>(0x7FA00001u), -0.0f, 0.1f, 45.5f, -1}};
  return set;
}

// The edit that committing the boxes into record `number` makes.
RecordEdit Commit(const RecordSet& set, std::int32_t number, const ValueBoxes& boxes) {
  RecordEdit edit{number, set.Record(number), set.Record(number)};
  EXPECT_TRUE(CommitEdits(boxes, '.', &edit.after));
  return edit;
}

TEST(RecordEditTest, UndoAndRedoRestoreTheFileBytes) {
  RecordSet set = TwoRecords();
  const std::vector<std::uint8_t> original = EncodeLpFile(set);
  // The boxes as shown, with the Speed changed: the other fields go through their texts.
  const RecordEdit edit = Commit(set, 2, {"7", "0", "0.1", "45.5", "&HFFFFFFFF"});
  ASSERT_TRUE(edit.changes());
  edit.Redo(set);
  const std::vector<std::uint8_t> after = EncodeLpFile(set);
  EXPECT_EQ(set.Record(2).Speed, 7.0f);
  EXPECT_NE(after, original);
  edit.Undo(set);
  EXPECT_EQ(EncodeLpFile(set), original);  // the NaN's payload and the negative zero are back
  edit.Redo(set);
  EXPECT_EQ(EncodeLpFile(set), after);
}

TEST(RecordEditTest, ACommitOfTheShownValuesChangesNothing) {
  const RecordSet set = TwoRecords();
  EXPECT_FALSE(Commit(set, 1, {"1.5", "-2.25", "10", "3.125", "&H00000201"}).changes());
  // Zero typed over a negative zero is a change of bits.
  LpRecord zero = set.Record(2);
  zero.Displacement = 0.0f;
  EXPECT_FALSE(SameBits(zero, set.Record(2)));
  EXPECT_TRUE(SameBits(set.Record(2), set.Record(2)));  // NaN equals itself bit for bit
}

}  // namespace
}  // namespace sulcor
