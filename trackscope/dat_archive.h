#pragma once
// The object archive (.DAT): a directory of object files followed by the files themselves.
//
//   0   entry count, 16-bit big-endian
//   2   the entries, 27 bytes each:
//         0  2  not used (written as 0)
//         2  4  length of the member in bytes (little-endian)
//         6  4  not used (written as 0)
//        10 13  member name, NUL-padded (a 13-character name has no NUL)
//        23  4  absolute offset of the member in the archive (little-endian)
//
// The compiler looks members up by name without regard to case; a member is a complete object
// file starting at its offset. Archives are written by the compiler's BuildDatArchive
// (trackside/object_lookup.h).

#include <cstdint>
#include <string>
#include <vector>

namespace trackscope {

struct DatMember {
  std::string name;
  std::int64_t offset = 0;
  std::int64_t length = 0;
};

// Reads the directory with the compiler's archive reader and checks that the directory holds
// its count of entries and that every member lies within the archive. False, with *err naming
// the archive and the problem, otherwise.
bool ReadDatDirectory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                      std::vector<DatMember>* members, std::string* err);

// The first member whose name equals `name` without regard to case, or nullptr.
const DatMember* FindDatMember(const std::vector<DatMember>& members, const std::string& name);

// The member name of a loose file: its file name without the folder and without ".3do".
std::string MemberNameOf(const std::string& path);

}  // namespace trackscope
