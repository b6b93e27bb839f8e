/*
 * Translates between the bytes of a track file and its records of eight 32-bit words, with or
 * without the cipher. Encoding writes the tables one after another and leaves the head and the gap
 * in plain. Decoding finds the section table by counting back from the end of the file, and checks
 * the counts against the file size before it reserves memory for them. The caller's records are
 * replaced only once every check has passed.
 */
#include "track/gtk_records.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/byte_io.h"

namespace kurvex {

namespace gtk {

// Truncates towards zero and keeps the low 32 bits, so large values wrap: -99.7 gives -99 and
// 3000000000 gives -1294967296. The negated comparison also catches NaN, for which every ordering
// test is false.
std::int32_t TruncToWord(double v) {
  // 2^63: beyond it (and for NaN) the 64-bit truncation has no value; the hardware gives the
  // pattern 0x8000000000000000, whose low word is 0.
  if (!(std::fabs(v) < 9223372036854775808.0)) return 0;
  // Goes through 64 bits because converting a double straight to a 32-bit integer is undefined
  // once the value does not fit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(
      static_cast<std::int64_t>(v))));
}

}  // namespace gtk

namespace {

// A null key stores and reads the records in plain.
void PutRecord(common::ByteWriter& out, const GtkRecord& words, const cipher::Key* key) {
  cipher::Record r;
  for (int i = 0; i < 8; ++i) common::StoreU32(r.data() + 4 * i, static_cast<std::uint32_t>(words[i]));
  // The cipher works on the finished bytes of one record, so the words must be stored first;
  // GetRecord undoes the two steps in reverse.
  if (key != nullptr) cipher::Encipher(*key, r.data());
  out.PutBytes(r);
}

// The caller has checked that a whole record is there.
GtkRecord GetRecord(std::span<const std::uint8_t> bytes, std::size_t offset, const cipher::Key* key) {
  cipher::Record r;
  // One block copy: a byte loop here was most of the loader's own time in the fuzz build.
  std::memcpy(r.data(), bytes.data() + offset, r.size());
  if (key != nullptr) cipher::Decipher(*key, r.data());
  GtkRecord words;
  for (int i = 0; i < 8; ++i) words[i] = static_cast<std::int32_t>(common::LoadU32(r.data() + 4 * i));
  return words;
}

GtkRecordPair GetPair(std::span<const std::uint8_t> bytes, std::size_t offset, const cipher::Key* key) {
  return {GetRecord(bytes, offset, key), GetRecord(bytes, offset + gtk::kRecordSize, key)};
}

// Messages longer than 255 characters are cut off, not overrun. The arguments go to snprintf
// unchecked, so each must match its format exactly, which is why 64-bit counts are cast to long
// long.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

// Words that were set are kept and take no draws. The bits in set_ are not updated here, so a
// second call would draw new filler.
GtkRecord FilledRecord::Finish(PseudoRandomSequence& draws) {
  for (int i = 0; i < 8; ++i) {
    if ((set_ & (1u << i)) == 0) {
      // Separate statements fix the order of the draws, which a single expression would leave
      // open. The first draw must be below 32768, or the product overflows.
      const int r1 = draws.Next();
      const int r2 = draws.Next();
      words_[i] = r1 * 65536 + r2;
    }
  }
  return words_;
}

// The kind in the first record selects the word in the second, so the count can be read only from
// a complete pair.
std::int32_t WallCountOf(const GtkRecordPair& section) {
  return section.b[gtk::LayoutOf(section.a[gtk::kKindWord]).wall_count];
}

std::int32_t WallIdxOf(const GtkRecordPair& section) {
  return section.b[gtk::LayoutOf(section.a[gtk::kKindWord]).wall_idx];
}

namespace {

// The counts in the header are written as they stand, not derived from the tables; the caller must
// keep the two in step or the result will not decode to the same records.
std::vector<std::uint8_t> Encode(const GtkRecords& records, const cipher::Key* key) {
  common::ByteWriter out;
  out.PutBytes(records.head);
  PutRecord(out, records.header, key);
  for (const GtkRecord& r : records.traces) PutRecord(out, r, key);
  for (const GtkRecord& r : records.elevations) PutRecord(out, r, key);
  for (const GtkRecordPair& p : records.walls) {
    PutRecord(out, p.a, key);
    PutRecord(out, p.b, key);
  }
  out.PutBytes(records.gap);
  for (const GtkRecordPair& p : records.sections) {
    PutRecord(out, p.a, key);
    PutRecord(out, p.b, key);
  }
  return out.Take();
}

bool Decode(std::span<const std::uint8_t> bytes, const cipher::Key* key, GtkRecords* records,
            std::string* problem) {
  const std::size_t size = bytes.size();
  if (size < gtk::kElevationOffset) {
    *problem = Format("the file has %zu bytes, too few for the header and the trace positions (%zu)",
                      size, gtk::kElevationOffset);
    return false;
  }
  GtkRecords r;
  for (std::size_t i = 0; i < gtk::kHeadSize; ++i) r.head[i] = bytes[i];
  r.header = GetRecord(bytes, gtk::kHeadSize, key);
  const std::int32_t traces = r.TraceCount();
  const std::int32_t sections = r.SectionCount();
  if (traces < 1 || traces > gtk::kMaxTraces) {
    *problem = Format("the header gives %d traces per section (1 to %d allowed)", traces, gtk::kMaxTraces);
    return false;
  }
  if (sections < 1) {
    *problem = Format("the header gives %d sections (at least 1 needed)", sections);
    return false;
  }
  // Both counts are bounded now (T <= 16, S < 2^31), so these sizes fit 64 bits.
  const std::uint64_t elevation_bytes = std::uint64_t(sections) * std::uint64_t(traces) * gtk::kRecordSize;
  const std::uint64_t section_bytes = std::uint64_t(sections) * gtk::kPairSize;
  const std::uint64_t fixed_bytes = gtk::kElevationOffset + elevation_bytes + section_bytes;
  // Checked before any table is read, so a header claiming millions of sections in a small file is
  // refused without a large reservation. It also keeps the subtractions below from going under
  // zero.
  if (fixed_bytes > size) {
    *problem = Format("the header gives %d sections of %d traces, which need %llu bytes, but the file has %zu",
                      sections, traces, static_cast<unsigned long long>(fixed_bytes), size);
    return false;
  }
  for (std::size_t k = 0; k < r.traces.size(); ++k) {
    r.traces[k] = GetRecord(bytes, gtk::kHeadSize + gtk::kRecordSize * (k + 1), key);
  }

  const std::size_t section_table = size - section_bytes;
  r.sections.reserve(sections);
  std::int64_t walls = 0;
  for (std::int32_t s = 0; s < sections; ++s) {
    r.sections.push_back(GetPair(bytes, section_table + s * gtk::kPairSize, key));
    const std::int32_t count = WallCountOf(r.sections.back());
    // Refused before it is added, since a negative count could hide an excess in another section
    // from the total.
    if (count < 0) {
      *problem = Format("section %d has a negative wall count (%d)", s, count);
      return false;
    }
    walls += count;
  }
  const std::uint64_t wall_offset = gtk::kElevationOffset + elevation_bytes;
  // Dividing the free space avoids multiplying the wall total. With pairs of 64 bytes, 232 free
  // bytes hold 3 walls and leave a gap of 40.
  if (std::uint64_t(walls) > (section_table - wall_offset) / gtk::kPairSize) {
    *problem = Format("the sections have %lld walls, which do not fit between the elevation records "
                      "and the section table",
                      static_cast<long long>(walls));
    return false;
  }
  // A second pass, because a range can be judged only against the total over all sections. An
  // empty section may name the index just past the last wall, and ranges may overlap.
  for (std::int32_t s = 0; s < sections; ++s) {
    const std::int64_t first = WallIdxOf(r.sections[s]);
    const std::int64_t count = WallCountOf(r.sections[s]);
    if (first < 0 || first + count > walls) {
      *problem = Format("section %d names walls %lld to %lld, but the track has %lld walls", s,
                        static_cast<long long>(first), static_cast<long long>(first + count - 1),
                        static_cast<long long>(walls));
      return false;
    }
  }

  r.elevations.reserve(std::size_t(sections) * std::size_t(traces));
  for (std::size_t i = 0; i < std::size_t(sections) * std::size_t(traces); ++i) {
    r.elevations.push_back(GetRecord(bytes, gtk::kElevationOffset + i * gtk::kRecordSize, key));
  }
  r.walls.reserve(std::size_t(walls));
  for (std::size_t i = 0; i < std::size_t(walls); ++i) {
    r.walls.push_back(GetPair(bytes, wall_offset + i * gtk::kPairSize, key));
  }
  // Whatever lies between the last wall and the section table is kept, so that encoding the
  // records again puts the table back at the same place.
  const std::size_t gap_start = wall_offset + std::size_t(walls) * gtk::kPairSize;
  r.gap.assign(bytes.begin() + gap_start, bytes.begin() + section_table);
  *records = std::move(r);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeGtk(const GtkRecords& records, const cipher::Key& key) { return Encode(records, &key); }

// A null key skips the cipher in both directions; the layout and the checks are the same as for an
// enciphered file.
std::vector<std::uint8_t> EncodePlainGtk(const GtkRecords& records) { return Encode(records, nullptr); }

bool DecodeGtk(std::span<const std::uint8_t> bytes, const cipher::Key& key, GtkRecords* records,
               std::string* problem) {
  return Decode(bytes, &key, records, problem);
}

bool DecodePlainGtk(std::span<const std::uint8_t> bytes, GtkRecords* records, std::string* problem) {
  return Decode(bytes, nullptr, records, problem);
}

}  // namespace kurvex
