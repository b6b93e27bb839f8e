/*
 * Finds a trackside object's bytes, loose or packed, locates the vertices in them, and packs
 * archives. FindObject tries the loose file and then the directory that DatArchive::Take has
 * parsed; OpenVertexBlock walks the bytes it is given up to the vertex tag. An object found in an
 * archive only views the archive's bytes, so the archive must stay alive and unchanged while the
 * object is in use. BuildDatArchive writes the layout that Take reads and compares names by the
 * same lower-casing as the lookup.
 */
#include "trackside/object_lookup.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "common/file_io.h"
#include "trackside/tso_log.h"

namespace kurvex {
namespace {

constexpr std::size_t kDatEntryBytes = 27;
constexpr std::size_t kDatNameBytes = 13;
// Both tags are little-endian words: the bytes 34 4F 44 33 in the file read as 0x33444F34.
constexpr std::uint32_t kObjectMagic = 0x33444F34;  // "4OD3"
constexpr std::uint32_t kVertexTag = 0x58595A53;    // "SZYX"

// Changes ASCII letters only, so the result does not depend on the locale and other bytes stay as
// they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void LowerInPlace(std::string& s) {
  for (char& c : s) c = Lower(c);
}

// One directory entry at the reader's cursor, which must have 27 bytes left.
DatEntry ReadEntry(common::ByteReader& in) {
  DatEntry e;
  std::span<const std::uint8_t> name;
  in.Skip(2);
  in.ReadI32(&e.length);
  in.Skip(4);
  in.ReadBytes(kDatNameBytes, &name);
  in.ReadI32(&e.offset);
  // Stops at the first NUL or after all 13 bytes, so a name that fills the field needs no
  // terminator.
  for (const std::uint8_t c : name) {
    if (c == 0) break;
    e.name.push_back(static_cast<char>(c));
  }
  return e;
}

// The result is used as a printf format with one argument, so each string must keep exactly one
// %s.
const char* CouldNotFind(ObjectList list) {
  switch (list) {
    case ObjectList::kFirst: return "Could not find 3DO '%s'\n";
    case ObjectList::kInfield: return "Could not find the 3DO: '%s'\n";
    case ObjectList::kOutfield: return "Could not find the 3do '%s'\n";
  }
  return "Could not find 3DO '%s'\n";
}

// The member as an object file, or nothing (with a message) when it does not lie wholly inside
// the archive.
std::optional<ObjectFile> Member(const DatArchive& archive, const DatEntry& e) {
  const std::span<const std::uint8_t> bytes = archive.Bytes();
  // The order matters: negative values go first, so the casts cannot wrap, and the offset is
  // compared with the size before it is subtracted. With 100 bytes and offset 90, a length of 10
  // passes and 11 is refused; adding offset and length as 32-bit numbers could overflow.
  if (e.offset < 0 || e.length < 0 || static_cast<std::size_t>(e.offset) > bytes.size() ||
      static_cast<std::size_t>(e.length) > bytes.size() - static_cast<std::size_t>(e.offset)) {
    std::printf("DAT file '%s': member '%s' (offset %d, length %d) lies outside the archive of %zu bytes; skipped\n",
                archive.name().c_str(), e.name.c_str(), e.offset, e.length, bytes.size());
    return std::nullopt;
  }
  ObjectFile file;
  file.where = "'" + e.name + "' in '" + archive.name() + "'";
  file.bytes = bytes.subspan(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.length));
  return file;
}

std::optional<ObjectFile> FindInArchive(std::string& name, const DatArchive& archive) {
  LowerInPlace(name);
  // Works on a copy of the entry, so the directory keeps its spelling. The first match decides: if
  // that member lies outside the archive, the search does not go on to a later one.
  for (DatEntry e : archive.Entries()) {
    LowerInPlace(e.name);
    if (e.name != name) continue;
    LogTso("found the 3do (in DAT) '%s' @ %d, len: %d, dat string: '%s'\n", name.c_str(), e.offset,
           e.length, e.name.c_str());
    return Member(archive, e);
  }
  return std::nullopt;
}

// Returns false so that a caller can report and fail in one statement.
bool SkipObject(const ObjectFile& file, const std::string& problem) {
  std::printf("Skipping the 3DO %s: %s\n", file.where.c_str(), problem.c_str());
  return false;
}

struct SectionHeader {
  std::uint32_t tag = 0;
  std::int64_t length = 0;  // rounded up to a multiple of 4
};

// The section header at the reader's cursor; false (with a message) when there is none or its
// data does not fit in the file: the whole section for one that is skipped, the whole vertices
// for the vertex block.
bool ReadSectionHeader(const ObjectFile& file, common::ByteReader& in, SectionHeader* h) {
  const std::size_t at = in.pos();
  std::int32_t zero = 0, length = 0;
  if (!in.ReadU32(&h->tag) || !in.ReadI32(&zero) || !in.ReadI32(&length)) {
    return SkipObject(file, "no vertex block (\"SZYX\") before the end of the file");
  }
  if (length < 0) {
    return SkipObject(file, "the section at byte " + std::to_string(at) + " has a negative length (" +
                                std::to_string(length) + ")");
  }
  // Widened before rounding, as 2147483647 + 3 does not fit in 32 bits. A length of 5 becomes 8.
  h->length = (std::int64_t{length} + 3) / 4 * 4;
  // Only whole 16-byte vertices have to be present: a vertex block of length 40 needs 32 bytes,
  // and its last 8 may be cut off.
  const std::int64_t needed = h->tag == kVertexTag ? h->length / 16 * 16 : h->length;
  if (static_cast<std::uint64_t>(needed) > in.remaining()) {
    return SkipObject(file, "the section at byte " + std::to_string(at) + " runs past the end of the file (length " +
                                std::to_string(length) + ")");
  }
  return true;
}

}  // namespace

bool DatArchive::Open(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  if (!common::ReadWholeFile(path, &bytes, &err)) {
    std::printf("Could not load DAT file: '%s'\n", path.c_str());
    return false;
  }
  Take(std::move(bytes), path);
  return true;
}

void DatArchive::Take(std::vector<std::uint8_t> bytes, std::string name) {
  // Set even if the directory turns out to be unreadable: the archive then counts as open but has
  // no members. Replacing the bytes also ends the life of those that objects found earlier still
  // view.
  open_ = true;
  bytes_ = std::move(bytes);
  name_ = std::move(name);
  entries_.clear();
  common::ByteReader in(bytes_);
  std::uint16_t count = 0;
  if (!in.ReadU16BigEndian(&count)) {
    std::printf("DAT file '%s' is too short for its entry count; it has no members\n", name_.c_str());
    return;
  }
  while (entries_.size() < count && in.remaining() >= kDatEntryBytes) entries_.push_back(ReadEntry(in));
  if (entries_.size() < count) {
    std::printf("DAT file '%s': the directory lists %d entries but holds only %zu; the others are ignored\n",
                name_.c_str(), count, entries_.size());
  }
}

bool BuildDatArchive(const std::vector<DatMember>& members, std::vector<std::uint8_t>* out, std::string* err) {
  if (members.size() > std::numeric_limits<std::uint16_t>::max()) {
    *err = "an archive holds at most 65535 members";
    return false;
  }
  std::vector<std::string> seen;
  for (const DatMember& m : members) {
    if (m.name.empty() || m.name.size() > kDatNameBytes) {
      *err = "member name '" + m.name + "' must be 1 to 13 characters long";
      return false;
    }
    std::string lower = m.name;
    LowerInPlace(lower);
    if (std::find(seen.begin(), seen.end(), lower) != seen.end()) {
      *err = "member name '" + m.name + "' is given twice (names are compared without regard to case)";
      return false;
    }
    seen.push_back(std::move(lower));
  }
  common::ByteWriter w;
  w.PutU8(static_cast<std::uint8_t>(members.size() >> 8));
  w.PutU8(static_cast<std::uint8_t>(members.size() & 0xFF));
  // Offsets count from the start of the archive, so the first of two members lies at 2 + 2 * 27 =
  // 56.
  std::uint64_t offset = 2 + kDatEntryBytes * members.size();
  for (const DatMember& m : members) {
    // Checked before the entry is written, so that both the size and the offset fit the casts to
    // int32 below.
    if (offset + m.bytes.size() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      *err = "the archive would be larger than 2 GiB";
      return false;
    }
    w.PutU16(0);
    w.PutI32(static_cast<std::int32_t>(m.bytes.size()));
    w.PutU32(0);
    std::string padded = m.name;
    padded.resize(kDatNameBytes, '\0');
    w.PutString(padded);
    w.PutI32(static_cast<std::int32_t>(offset));
    offset += m.bytes.size();
  }
  for (const DatMember& m : members) w.PutBytes(m.bytes);
  *out = w.Take();
  return true;
}

bool IsPlainObjectName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The explicit length 4 takes in the NUL; without it the set would end after the colon.
  return name.find_first_of(std::string("/\\:\0", 4)) == std::string::npos;
}

std::optional<ObjectFile> FindObject(std::string& name, const DatArchive& archive, ObjectList list,
                                     const std::string& folder) {
  // Built before the archive search lowers the name, so the messages show the spelling of the
  // list.
  const std::string file_name = name + ".3do";
  ObjectFile loose;
  std::string err;
  if (common::ReadWholeFile(folder + file_name, &loose.owned, &err)) {
    LogTso("found the 3do '%s'\n", file_name.c_str());
    loose.where = "'" + file_name + "'";
    // Views the object's own buffer. Moving the object keeps that buffer, but a copy would still
    // view the buffer of the original.
    loose.bytes = loose.owned;
    return loose;
  }
  if (!archive.IsOpen()) {
    std::printf(CouldNotFind(list), file_name.c_str());
    return std::nullopt;
  }
  std::printf("could not open file '%s'\n", file_name.c_str());
  return FindInArchive(name, archive);
}

std::optional<VertexBlock> OpenVertexBlock(const ObjectFile& file) {
  common::ByteReader in(file.bytes);
  std::uint32_t magic = 0;
  std::int32_t version = 0, length = 0;
  if (!in.ReadU32(&magic) || !in.ReadI32(&version) || !in.ReadI32(&length)) {
    SkipObject(file, "shorter than the 12 bytes of an object file's header");
    return std::nullopt;
  }
  if (magic != kObjectMagic) {
    LogTso("File opened, but not a 3DO!, headerid: %d, sectlen: %d\n", static_cast<std::int32_t>(magic), length);
    return std::nullopt;
  }
  SectionHeader h;
  if (!ReadSectionHeader(file, in, &h)) return std::nullopt;
  // Every step moves on by at least a header, so the walk ends at the end of the file.
  while (h.tag != kVertexTag) {
    // ReadSectionHeader has already checked that this many bytes remain.
    in.Skip(static_cast<std::size_t>(h.length));
    if (!ReadSectionHeader(file, in, &h)) return std::nullopt;
  }
  return VertexBlock{static_cast<int>(h.length / 16), in};
}

}  // namespace kurvex
