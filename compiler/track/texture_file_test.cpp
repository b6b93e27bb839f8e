/*
 * Runs ReadTextures on small files written to a temporary directory and compares both the printed
 * messages and the lists it fills. The first test follows four good lines through to the default
 * name, the entries and the shared string list. The second shows what is left in the list after a
 * malformed line and after a file that cannot be opened.
 */
#include "track/texture_file.h"

#include <gtest/gtest.h>

#include "track/gstring_list.h"
#include "track/side_file_test_util.h"

namespace kurvex {
namespace {

using testing::Printed;
using testing::SwitchOn;
using testing::TempDir;
using testing::WriteText;

TEST(ReadTexturesTest, SurfaceZeroNamesTheDefaultAndEveryNameIsAString) {
  TempDir dir;
  ScopedConfiguration config(SwitchOn(LogSwitch::lists));
  const std::string file = WriteText(dir, "t.TEX",
                                     "0 0 0 45 45 first.mip  the default\n"
                                     "1 0 2 10.5 4 road.mip\n"
                                     "0 0 0 45 45 second.mip\n"
                                     "  3 1 0 2 1 kerb.mip # red and white");
  TextureList list;
  GStringList strings;
  EXPECT_EQ(Printed([&] { ReadTextures(list, file, strings); }),
            "Read texture: Surface: 0, Subtype: 0, side: 0, mip:'first.mip'\n"
            "Repeat nearfar:    45.0000, leftright:    45.0000, comment: '  the default'\n"
            "Read texture: Surface: 1, Subtype: 0, side: 2, mip:'road.mip'\n"
            "Repeat nearfar:    10.5000, leftright:     4.0000, comment: ''\n"
            "Read texture: Surface: 0, Subtype: 0, side: 0, mip:'second.mip'\n"
            "Repeat nearfar:    45.0000, leftright:    45.0000, comment: ''\n"
            "Read texture: Surface: 3, Subtype: 1, side: 0, mip:'kerb.mip'\n"
            "Repeat nearfar:     2.0000, leftright:     1.0000, comment: ' # red and white'\n");
  // A surface 0 line sets the default instead of adding an entry, and a later one replaces it, so
  // four lines leave two entries.
  EXPECT_EQ(list.default_name, "second.mip");
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].id, 1);
  EXPECT_EQ(list.entries[0].mip_name, "road.mip");
  EXPECT_EQ(list.entries[0].side, 2);
  EXPECT_DOUBLE_EQ(list.entries[0].repeat_near_far, 10.5);
  // The id numbers the kept entries from 1 and is not the surface: kerb.mip has surface 3 but id
  // 2.
  EXPECT_EQ(list.entries[1].id, 2);
  EXPECT_EQ(list.entries[1].subtype, 1);
  EXPECT_EQ(strings.Count(), 4);
  EXPECT_EQ(strings.FindString("first.mip"), 0);
  // Positions are byte offsets that count a terminator for each string: first.mip takes 10 bytes
  // and road.mip 9, so second.mip starts at 19.
  EXPECT_EQ(strings.FindString("second.mip"), 19);
}

TEST(ReadTexturesTest, BadLineStopsAndMissingFileGivesAnEmptyList) {
  TempDir dir;
  const std::string bad = WriteText(dir, "t.TEX", "1 0 0 1 1 a.mip\n2 0 0 1 one b.mip\n3 0 0 1 1 c.mip\n");
  TextureList list;
  GStringList strings;
  EXPECT_EQ(Printed([&] { ReadTextures(list, bad, strings); }),
            "Stopped reading '" + bad + "' at line 2: expected a number, found 'one'.\n");
  EXPECT_EQ(list.entries.size(), 1u);

  const std::string missing = dir.File("none.TEX");
  TextureList empty;
  EXPECT_EQ(Printed([&] { ReadTextures(empty, missing, strings); }),
            "Error opening texture file: '" + missing + "'\n");
  EXPECT_TRUE(empty.entries.empty());
  EXPECT_EQ(empty.default_name, "");
}

}  // namespace
}  // namespace kurvex
