#include "trackside/trackside_fixture.h"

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
  constexpr std::size_t kEntryBytes = 27, kNameBytes = 13;
  const std::size_t count = members.size();
  common::ByteWriter out;
  out.PutU8(static_cast<std::uint8_t>(count >> 8));
  out.PutU8(static_cast<std::uint8_t>(count & 0xFF));
  std::size_t offset = 2 + kEntryBytes * count;
  for (const DatMember& m : members) {
    out.PutU16(0);
    out.PutI32(static_cast<std::int32_t>(m.bytes.size()));
    out.PutU32(0);
    std::string name = m.name.substr(0, kNameBytes);
    name.resize(kNameBytes, '\0');
    out.PutString(name);
    out.PutI32(static_cast<std::int32_t>(offset));
    offset += m.bytes.size();
  }
  for (const DatMember& m : members) out.PutBytes(m.bytes);
  return out.bytes();
}

}  // namespace kurvex
