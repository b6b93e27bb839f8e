/*
 * Builds input files in memory, so that tests need no stored samples; the vertex overload fills a
 * fresh object and passes it to the general one.
 */
#include "trackside/trackside_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "common/byte_io.h"
#include "object/track3do.h"

namespace kurvex {

std::vector<std::uint8_t> ObjectFileBytes(Track3DO& object) {
  common::ByteWriter out;
  WriteTrack3DO(object, out);
  return out.bytes();
}

std::vector<std::uint8_t> ObjectFileBytes(const std::vector<Point3>& vertices) {
  Track3DO object;
  for (const Point3& v : vertices) object.vertices->AddEntry(0, v.x, v.y, v.z);
  return ObjectFileBytes(object);
}

std::vector<std::uint8_t> DatArchiveBytes(const std::vector<DatMember>& members) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  if (!BuildDatArchive(members, &bytes, &err)) {
    std::fprintf(stderr, "DatArchiveBytes: %s\n", err.c_str());
    // Going on would hand the test an empty archive and hide the cause.
    std::abort();
  }
  return bytes;
}

}  // namespace kurvex
