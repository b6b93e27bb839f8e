#pragma once
// trackscope check: the invariants a simulator relies on in a compiled track (.N3D).
//
// Errors make the track unusable: offsets outside the tree, cycles, vertex or plane indices
// outside their blocks, a root, big group, SLU group or TFOList not shaped as the object file
// format has them, piece links that lead to no piece, a TFOList whose pieces do not close the
// loop forward (link 1) and backward (link 3), numbers that are not finite, SLU number lists
// that decrease along the track. Warnings are geometry a correct compile can still produce:
// polygons with repeated or collinear vertices, vertices more than kPlaneTolerance from their
// polygon's plane, polygons that are not convex in their own plane.

#include <cstdint>
#include <string>
#include <vector>

#include "track_check/finding.h"

namespace trackscope {

inline constexpr double kPlaneTolerance = 0.01;  // metres

using trackcheck::CheckReport;
using trackcheck::Finding;

// Checks the bytes of a compiled track. False, with *err naming the file and the problem, when
// they cannot be read as an object file with a tree at all (not an object file, sections that
// do not fit the file, no tree section).
bool CheckObjectBytes(const std::vector<std::uint8_t>& bytes, const std::string& name,
                      CheckReport* report, std::string* err);

// The report as text (track_check/finding.h) and as JSON.
using trackcheck::CheckReportText;
std::string CheckReportJson(const CheckReport& report, const std::string& name);

}  // namespace trackscope
