#pragma once
// Finding a trackside object's file and its vertices: first a loose file in the objects' folder,
// then a member of the track's archive.
//
// Archive (.DAT); only the directory is read:
//
//   0   entry count, 16 bits, big-endian (first byte × 256 + second byte)
//   2   the entries, 27 bytes each:
//         0  2 bytes, not used
//         2  length of the member in bytes (int32, little-endian)
//         6  4 bytes, not used
//        10  member name, 13 bytes, NUL-padded (a name of 13 characters has no NUL)
//        23  absolute offset of the member in the archive (int32, little-endian)
//
// A member is a complete object file. Of an object file only the vertex block is read: the
// header (magic "4OD3", version, length), then sections (tag, 0, L, L bytes rounded up to a
// multiple of 4) up to the one tagged "SZYX", whose L / 16 vertices are four floats w, x, y, z.
//
// Both are outside input: every count, length and offset is checked against the bytes that are
// there, and what does not fit is skipped with a message naming the file and the problem.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/byte_io.h"

namespace kurvex {

// Which list of the trackside list an object comes from; some messages differ by list.
enum class ObjectList { kFirst, kInfield, kOutfield };

struct DatEntry {
  std::int32_t length = 0;
  std::string name;  // up to 13 characters
  std::int32_t offset = 0;
};

// The track's archive, read once per trackside load.
class DatArchive {
 public:
  // Reads the file and its directory. False, printing "Could not load DAT file", when it cannot
  // be read: lookups then use loose files only.
  bool Open(const std::string& path);
  // Takes bytes already in memory; `name` is the file name used in messages. A directory that
  // is shorter than its count keeps the entries it holds, with a message.
  void Take(std::vector<std::uint8_t> bytes, std::string name);

  bool IsOpen() const { return open_; }
  const std::string& name() const { return name_; }
  const std::vector<DatEntry>& Entries() const { return entries_; }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  bool open_ = false;
  std::string name_;
  std::vector<std::uint8_t> bytes_;
  std::vector<DatEntry> entries_;
};

// A file to pack into an archive: the member name and the object file's bytes.
struct DatMember {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// Lays out an archive of the members in order, as the directory above describes (the unused
// fields 0, the members after the directory). False, with *err, for a name that is empty or
// longer than 13 characters, two names equal without regard to case (the second could never be
// found), or an archive too large for its 16-bit count or 32-bit offsets.
bool BuildDatArchive(const std::vector<DatMember>& members, std::vector<std::uint8_t>* out, std::string* err);

// The bytes of one object file: a loose file, read whole and closed at once, or a member of the
// archive, which the archive keeps.
struct ObjectFile {
  std::string where;  // for messages: the file name, or the archive and the member
  std::vector<std::uint8_t> owned;
  std::span<const std::uint8_t> bytes;
};

// True for a plain file name: no path separator ('/' or '\\'), no drive or stream colon, not
// "." or "..", no NUL byte.
bool IsPlainObjectName(const std::string& name);

// Finds the object `name` (as written in the trackside list, without ".3do"): the loose file
// folder + name + ".3do" first, then the archive's members by lower-case name. Searching the
// archive lowers `name` in place, so the object carries its lower-case name from then on.
// Nothing when it is in neither place, or when its member lies outside the archive.
std::optional<ObjectFile> FindObject(std::string& name, const DatArchive& archive, ObjectList list,
                                     const std::string& folder = "");

// The vertex block of an object file: its vertex count and a reader at its first vertex.
struct VertexBlock {
  int count = 0;
  common::ByteReader reader;
};

// Walks the sections of the object file to its "SZYX" block. Nothing, with a message, when the
// bytes are not an object file or hold no whole vertex block.
std::optional<VertexBlock> OpenVertexBlock(const ObjectFile& file);

}  // namespace kurvex
