#pragma once
// trackscope check on a track description: what kurvex relies on before and while it compiles,
// as located findings in the report of a compiled track's check.
//
// Errors stop the compile or leave a track that cannot work: the wall layout that kurvex's wall
// check demands at both edges of a section (a wall band with a wall surface, a height and a
// thickness, the closing wall of surface 10 last), for exactly the sections kurvex checks, one
// finding per error it counts; and a loop whose end does not meet its start. Warnings: the same
// wall problems in the last section (kurvex never checks it, but the mesh builder relies on it),
// sections with fewer than 4 walls, and heights or slope angles of a trace that step at a
// section boundary, the last section's end against section 0's start included.

#include <string>

#include "trackscope/check.h"

namespace kurvex {
struct TrackDescription;
}

namespace trackscope {

// A slope angle that jumps by more than this at a section boundary is reported; rounding the
// height coefficients to length units moves it by far less.
inline constexpr double kSlopeJumpDegrees = 0.01;

// Checks a loaded track description.
CheckReport CheckDescription(const kurvex::TrackDescription& td);

// Reads a .GTK (or .GK2) and checks it. False, with *err naming the file and the problem, when
// it cannot be read as a track description.
bool CheckDescriptionFile(const std::string& path, CheckReport* report, std::string* err);

}  // namespace trackscope
