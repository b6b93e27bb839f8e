#pragma once
// Builds trackside objects' files for tests and the example track: object files written by the
// object writer, and archives (.DAT) that hold them.

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/plane_list.h"
#include "trackside/object_lookup.h"

namespace kurvex {

struct Track3DO;

// The object file of `object` (its vertices, planes, strings and trees), as the writer makes it.
std::vector<std::uint8_t> ObjectFileBytes(Track3DO& object);
// An object file with these vertices only.
std::vector<std::uint8_t> ObjectFileBytes(const std::vector<Point3>& vertices);

// The archive of these members as BuildDatArchive lays it out. A member it refuses is a mistake
// of the test itself: the program stops with the reason.
std::vector<std::uint8_t> DatArchiveBytes(const std::vector<DatMember>& members);

}  // namespace kurvex
