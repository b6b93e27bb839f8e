/*
 * Turns the raw bytes of an archive into a checked member list and looks members up in it. The
 * parsing is left to kurvex::DatArchive; the code here holds its result against the stored count
 * and the archive's size, so a list returned with true has only members whose byte ranges can be
 * read.
 */
#include "trackscope/dat_archive.h"

#include <cctype>

#include "trackside/object_lookup.h"

namespace trackscope {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool ReadDatDirectory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                      std::vector<DatMember>* members, std::string* err) {
  if (bytes.size() < 2) {
    *err = "'" + name + "' is too short for an archive directory";
    return false;
  }
  // The compiler's reader keeps what a short directory holds; here that is a malformed archive.
  const std::size_t count = std::size_t(bytes[0]) * 256 + bytes[1];
  kurvex::DatArchive archive;
  archive.Take(bytes, name);
  if (archive.Entries().size() < count) {
    *err = "'" + name + "' claims " + std::to_string(count) + " members, but its directory holds only " +
           std::to_string(archive.Entries().size());
    return false;
  }
  // Collected apart from *members, so a bad entry halfway leaves the caller's list as it was.
  std::vector<DatMember> read;
  for (const kurvex::DatEntry& e : archive.Entries()) {
    DatMember m{e.name, e.offset, e.length};
    // The length is compared with what remains after the offset, so no sum can overflow: in 37
    // bytes, offset 29 leaves 8.
    if (e.offset < 0 || e.length < 0 || std::uint64_t(e.offset) > bytes.size() ||
        std::uint64_t(e.length) > bytes.size() - std::uint64_t(e.offset)) {
      *err = "'" + name + "': member " + std::to_string(read.size()) + " ('" + m.name + "', offset " +
             std::to_string(e.offset) + ", length " + std::to_string(e.length) +
             ") does not lie within the archive's " + std::to_string(bytes.size()) + " bytes";
      return false;
    }
    read.push_back(std::move(m));
  }
  *members = std::move(read);
  return true;
}

const DatMember* FindDatMember(const std::vector<DatMember>& members, const std::string& name) {
  const std::string wanted = Lower(name);
  for (const DatMember& m : members) {
    // The pointer leads into the caller's vector and lasts only until that vector changes.
    if (Lower(m.name) == wanted) return &m;
  }
  return nullptr;
}

std::string MemberNameOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  // A file named just ".3do" keeps its name instead of ending up empty.
  if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".3do") name.resize(name.size() - 4);
  return name;
}

}  // namespace trackscope
