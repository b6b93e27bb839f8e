#pragma once
// The trackside list export: the sets of a compiled track read from a file, written as a
// trackside object list (.TSO) that the trackside loader can read back.
//
//   # Trackside 'Sets': <count>
//   Set List
//   [<n>]: 1, <x>, <y>, <z>, <rotation 1>, <rotation 2>, <rotation 3>, <scale>, <name>
//
// one line per set in set-list order; values with three decimals, rotations in radians.

#include <string>

namespace kurvex {

struct Track3DO;

// The text of the list.
std::string TsoText(const Track3DO& track);

// Writes the list to path through a temporary file; false with *err naming the file on failure.
bool ExportTso(const Track3DO& track, const std::string& path, std::string* err);

}  // namespace kurvex
