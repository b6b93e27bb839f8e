#include "layout_editor/model/new_track.h"

#include <cstdlib>

#include "track_text/track_text.h"

namespace trazo {

namespace {

// Two 150 m straights joined by two half circles of 50 m radius, each in two quarters so that
// there are corners of their own to reshape; flat, the road 12 m wide between kerbs, grass and a
// barrier on either side.
constexpr const char* kNewTrack = R"(
[track]
traces = [-10, -6, 0, 6, 10]

[defaults]
walls = [
  { at = -10, surface = 2050, height = 1 },
  { at = -9, surface = 4 },
  { at = -7, surface = "kerb", zero2 = 0x200 },
  { at = -6, surface = 1 },
  { at = 6, surface = "kerb", zero2 = 0x200 },
  { at = 7, surface = 4 },
  { at = 9, surface = 2050, height = 1 },
  { at = 10, surface = "closing" },
]

[[section]]
kind = "straight"
length = 150

[[section]]
kind = "corner"
radius = 50
arc = 90

[[section]]
kind = "corner"
radius = 50
arc = 90

[[section]]
kind = "straight"
length = 150

[[section]]
kind = "corner"
radius = 50
arc = 90

[[section]]
kind = "corner"
radius = 50
arc = 90
)";

}  // namespace

TrackLayout NewTrack() {
  tracktext::TrackText text;
  std::string error;
  // The text is part of the program: a failure here is a mistake in it, caught by the tests.
  if (!tracktext::ReadTrackText(kNewTrack, "new track", &text, &error)) std::abort();
  return text.layout;
}

}  // namespace trazo
