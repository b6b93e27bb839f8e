// Long scripts of random edits on the example tracks, and the track File > New starts from: the
// track stays one that its own reader reads back word for word.

#include <random>

#include <gtest/gtest.h>

#include "layout_editor/model/edit_script.h"
#include "layout_editor/model/model_test_util.h"
#include "layout_editor/model/new_track.h"
#include "track_text/track_text.h"
#include "track_check/track_check.h"

namespace trazo {
namespace {

TEST(EditScripts, RandomScriptsLeaveATrackItsReaderReadsBack) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const char* file : {"example.toml", "oval.toml"}) {
    TrackLayout layout = ExampleLayout(file);
    int applied = 0;
    for (int step = 0; step < 400; ++step) {
      std::uint8_t bytes[kScriptStepBytes];
      for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(byte(random));
      const EditResult result = ScriptedEdit(layout, bytes);
      applied += result.change ? 1 : 0;
      const std::string problem = ApplyChecked(&layout, result);
      ASSERT_EQ(problem, "") << file << ", step " << step << ": edit " << int(bytes[0]) << " " << int(bytes[1]) << " "
                             << int(bytes[2]) << " " << int(bytes[3]);
    }
    // The script reaches both ends: edits made and edits refused.
    EXPECT_GT(applied, 50) << file;
    EXPECT_LT(applied, 400) << file;
  }
}

TEST(NewTrack, IsAClosedTrackWithoutFindings) {
  const TrackLayout layout = NewTrack();
  EXPECT_EQ(layout.trace_count, 5);
  EXPECT_EQ(layout.sections.size(), 6u);
  const kurvex::TrackDescription td = tracktext::DescriptionOf(layout);
  EXPECT_TRUE(kurvex::IsClosed(kurvex::ClosingGap(td)));
  const trackcheck::CheckReport report = trackcheck::CheckTrack(layout);
  EXPECT_EQ(report.errors + report.warnings, 0) << (report.findings.empty() ? "" : report.findings[0].what);
  tracktext::TrackText back;
  std::string error;
  ASSERT_TRUE(tracktext::ReadTrackText(tracktext::WriteTrackText(layout), "new.toml", &back, &error)) << error;
  EXPECT_TRUE(back.layout == layout);
}

}  // namespace
}  // namespace trazo
