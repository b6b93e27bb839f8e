#pragma once
// The checks of a track description, each writing its findings (see track_check.h for what they
// look for). They run on the description as the compiler loads it; the loop's check also takes
// the words, to try what would close it.

#include <string>

#include "track/gtk_layout.h"
#include "track/track_description.h"
#include "track_check/findings.h"

namespace trackcheck {

// Traces from right to left.
void CheckTraces(const kurvex::TrackDescription& td, Findings& out);
// kurvex's wall layout at both edges of every section, one finding per cause where it counts an
// error (and only there, the last section aside); walls a section names beyond the track's or
// takes from other sections.
void CheckWallLayout(const kurvex::TrackDescription& td, Findings& out);
// Wall lines out of lateral order, far from the centre line or beyond the outermost traces.
void CheckWallLines(const kurvex::TrackDescription& td, Findings& out);
// Corners whose wall lines reach their centre.
void CheckFolds(const kurvex::TrackDescription& td, Findings& out);
// Each section starts where the one before ends.
void CheckJoins(const kurvex::TrackDescription& td, Findings& out);
// The end of the track meets its start; otherwise what would close it, for `command_file` (the
// file named in the suggested command).
void CheckLoop(const kurvex::TrackLayout& layout, const kurvex::TrackDescription& td, const std::string& command_file,
               Findings& out);
// The road crossing another part of the track without clearance.
void CheckCrossings(const kurvex::TrackDescription& td, Findings& out);
// Heights and slope angles of a trace that step at a section boundary.
void CheckHeights(const kurvex::TrackDescription& td, Findings& out);
// The side files beside `track_path` (same folder and name) against the track.
void CheckSideFiles(const kurvex::TrackDescription& td, const std::string& track_path, Findings& out);

}  // namespace trackcheck
