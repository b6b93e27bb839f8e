#pragma once
// Builds trackside objects' files for tests and the example track: object files written by the
// object writer, and archives (.DAT) that hold them.

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/plane_list.h"

namespace kurvex {

struct Track3DO;

// The object file of `object` (its vertices, planes, strings and trees), as the writer makes it.
std::vector<std::uint8_t> ObjectFileBytes(Track3DO& object);
// An object file with these vertices only.
std::vector<std::uint8_t> ObjectFileBytes(const std::vector<Point3>& vertices);

struct DatMember {
  std::string name;  // at most 13 characters are kept
  std::vector<std::uint8_t> bytes;
};

// An archive: the big-endian count, one 27-byte entry per member, then the members in order.
std::vector<std::uint8_t> DatArchiveBytes(const std::vector<DatMember>& members);

}  // namespace kurvex
