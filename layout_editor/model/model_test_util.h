/*
 * Shared ground for the model tests: it reads an example track from EXAMPLE_DIR, turns an
 * EditResult into the layout it leaves, and spells out where two layouts part. Failures are
 * reported with EXPECT, so each helper still returns a layout or text and the calling test goes
 * on.
 */
#pragma once
// What the tests of trazo's model share: the example tracks as layouts, and applying an edit.

#include <string>

#include <gtest/gtest.h>

#include "layout_editor/model/layout_edits.h"
#include "track_text/track_text.h"

namespace trazo {

// A failed read is reported yet still returns a layout, so a test that indexes sections should
// first ASSERT that there are some.
inline TrackLayout ExampleLayout(const std::string& file) {
  tracktext::TrackText text;
  std::string error;
  EXPECT_TRUE(tracktext::ReadTrackTextFile(std::string(EXAMPLE_DIR) + "/" + file, &text, &error)) << error;
  return text.layout;
}

// The words in which two layouts differ, for failure messages ("section 3 centre_x 12 != 13").
inline std::string Differences(const TrackLayout& a, const TrackLayout& b) {
  std::string out;
  auto word = [&out](std::size_t s, const std::string& what, std::int32_t x, std::int32_t y) {
    if (x != y) out += "section " + std::to_string(s) + " " + what + " " + std::to_string(x) + " != " + std::to_string(y) + "\n";
  };
  // Without equal counts the loop below would index past the shorter layout.
  if (a.sections.size() != b.sections.size()) return "section counts differ";
  for (std::size_t s = 0; s < a.sections.size(); ++s) {
    const LayoutSection &p = a.sections[s], &q = b.sections[s];
    word(s, "length", p.length, q.length);
    word(s, "Orientation", p.Orientation, q.Orientation);
    word(s, "centre_x", p.centre_x, q.centre_x);
    word(s, "centre_y", p.centre_y, q.centre_y);
    word(s, "Curvature", p.Curvature, q.Curvature);
    word(s, "TraceIdx", p.TraceIdx, q.TraceIdx);
    word(s, "WallIdx", p.WallIdx, q.WallIdx);
    for (std::size_t t = 0; t < p.traces.size() && t < q.traces.size(); ++t) {
      const std::string trace = "trace " + std::to_string(t) + " ";
      word(s, trace + "x_or_radius", p.traces[t].x_or_radius, q.traces[t].x_or_radius);
      word(s, trace + "y", p.traces[t].y, q.traces[t].y);
      word(s, trace + "Alt", p.traces[t].Alt, q.traces[t].Alt);
    }
    if (p.walls != q.walls) out += "section " + std::to_string(s) + " walls differ\n";
  }
  return out;
}

// The layout after an edit that must succeed.
inline TrackLayout Edited(TrackLayout layout, const EditResult& result) {
  EXPECT_TRUE(result.change.has_value()) << result.error;
  // A refused edit holds no change to apply; the layout then comes back as it was given.
  if (result.change) Apply(layout, *result.change);
  return layout;
}

}  // namespace trazo
