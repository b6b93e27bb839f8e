#pragma once
// Checks a track description before it is compiled: what kurvex's wall check stops at, and what
// compiles to a track that cannot work or does not look as meant. Every finding is located: the
// section, and the wall's place in its section ("section 5, wall 3 of 8"), in every form, and the
// FILE:LINE:COLUMN where the text form wrote it.
//
// Errors:
//   - traces not strictly from right to left: the compile makes no road;
//   - kurvex's wall check, one finding per cause: a wall band (wall surface, height) with
//     thickness at each edge of a section, its closing wall (surface 10) last, walls a section
//     names beyond the track's; in the last section, which kurvex does not check, warnings;
//   - a section's wall lines out of lateral order at its start or its end;
//   - a wall line more than kFarWallMetres from the centre line (a typing mistake);
//   - a section that does not start where the one before ends (point and heading), and a loop
//     whose end does not meet its start, with what would close it;
//   - a corner whose wall lines reach its centre or beyond: the inside folds;
//   - the road (the band between a section's outermost walls) crossing another part of the track
//     with less than kClearanceMetres between them.
// Warnings: sections with fewer than 4 walls or with walls written for other sections, walls
// beyond the outermost traces (one for the track), heights and slope angles that step at a section
// boundary, and side files beside the track (NAME.SHW, .TEX, .INI, .FB, .GRV) that do not fit it.
// A side file that is not there is no finding.

#include <string>

#include "track/gtk_layout.h"
#include "track_check/finding.h"
#include "track_text/track_text.h"

namespace trackcheck {

// A wall line farther than this from the centre line is a typing mistake: no track is that wide.
inline constexpr double kFarWallMetres = 100;
// The least height between two parts of the road that cross: a car of about a metre and the
// lower road's barriers (a metre or two) pass under the upper road with room to spare, as they
// do under a circuit's bridges. Less is a road running into another.
inline constexpr double kClearanceMetres = 4;
// A slope angle that jumps by more than this at a section boundary is reported; rounding the
// height coefficients to length units moves it by far less.
inline constexpr double kSlopeJumpDegrees = 0.01;

struct CheckOptions {
  // The track's file: named in the suggested commands, and its side files (same folder and name,
  // NAME.SHW and so on) are checked. Empty: no side files, "FILE" in commands.
  std::string path;
  // The text the layout was read from, for FILE:LINE:COLUMN (named by `path`); nullptr for none.
  const tracktext::TrackText* text = nullptr;
};

// Checks a track description given word for word.
CheckReport CheckTrack(const kurvex::TrackLayout& layout, const CheckOptions& options = {});

// Reads a track description in either form (.GTK, .GK2, .toml) and checks it with its side files.
// False, with *err naming the file and the problem, when it cannot be read.
bool CheckTrackFile(const std::string& path, CheckReport* report, std::string* err);

}  // namespace trackcheck
