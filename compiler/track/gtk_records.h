#pragma once
// The track description file (.GTK, and .GK2 written by the rewriting modes) as raw records.
//
// Layout, byte offsets from the start of the file (S sections, T traces, W walls):
//   0     4 bytes     magic "GTRK"
//   4     4 bytes     format version, little-endian, written as 1
//   8     record      track header: w2 = T (traces per section), w5 = S (sections)
//   40    4 records   trace positions: record k holds positions 4k..4k+3 in w0, w2, w4, w6
//   168   S*T records elevations, section-major: record (s, t) at 168 + 32 * (s * T + t)
//         W pairs     walls, record A then record B
//         any         gap: ignored when reading, not written from a track description
//   N-64S S pairs     sections, record A then record B; the table is found from the file's end
// The head (bytes 0-7) is plain; every record after it is enciphered on its own (record_cipher.h).
//
// A record is eight signed 32-bit words w0..w7; the word positions of each field are below.
// Words that no position names are filler: never read, written as anything.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "record_cipher.h"
#include "track/pseudo_random.h"

namespace kurvex {

using GtkRecord = std::array<std::int32_t, 8>;

struct GtkRecordPair {
  GtkRecord a{};
  GtkRecord b{};
  bool operator==(const GtkRecordPair&) const = default;
};

namespace gtk {

inline constexpr std::size_t kHeadSize = 8;
inline constexpr std::size_t kRecordSize = 32;
inline constexpr std::size_t kPairSize = 64;
inline constexpr std::size_t kElevationOffset = kHeadSize + 5 * kRecordSize;  // 168
inline constexpr int kMaxTraces = 16;

// Track header record.
inline constexpr int kTraceCount = 2;
inline constexpr int kSectionCount = 5;

// Elevation record: height at fraction u is Alt + delta3 u + delta2 u^2 + delta1 u^3.
inline constexpr int kDelta1 = 0;
inline constexpr int kDelta2 = 1;
inline constexpr int kDelta3 = 3;
inline constexpr int kAlt = 4;
inline constexpr int kXOrRadius = 6;  // straight: X of the trace at the start; corner: signed radius
inline constexpr int kY = 7;
inline constexpr std::array<int, 2> kElevationFiller = {2, 5};

// Wall record pair.
inline constexpr int kWallFrom = 0;      // A
inline constexpr int kWallTo = 2;        // A
inline constexpr int kWallSurface = 4;   // A
inline constexpr int kWallUnknown1 = 6;  // A
inline constexpr int kWallHeight = 0;    // B
inline constexpr int kWallUnknown2 = 2;  // B
inline constexpr int kWallZero1 = 4;     // B
inline constexpr int kWallZero2 = 6;     // B

// Section record pair: the kind in A.w0 selects the layout; every kind other than 1 uses the
// corner layout. A position of -1 marks a field the layout does not have.
inline constexpr int kKindWord = 0;  // A
inline constexpr int kStraight = 1;
inline constexpr int kCorner = 2;

struct SectionLayout {
  int length;       // A
  int orientation;  // A, heading units
  int centre_x;     // A
  int centre_y;     // A
  int curvature;    // B, arc units
  int trace_idx;    // B
  int wall_count;   // B
  int wall_idx;     // B
};
inline constexpr SectionLayout kStraightLayout = {3, 6, -1, -1, -1, 1, 4, 7};
inline constexpr SectionLayout kCornerLayout = {1, 3, 4, 6, 0, 2, 3, 5};

inline const SectionLayout& LayoutOf(std::int32_t kind) {
  return kind == kStraight ? kStraightLayout : kCornerLayout;
}

// Unit conversions. Every conversion to a word truncates toward zero to 64 bits and keeps the
// low 32 bits, so values outside the word's range wrap (a heading of 190 degrees reads back as
// -170). NaN and values beyond 64 bits give 0.
inline constexpr double kMetresPerUnit = 5.08000000002032e-05;
inline constexpr double kUnitsPerMetre = 19685.03937;
inline constexpr double kDegreesPerHeadingUnit = 8.381903171539307e-08;  // 360 / 2^32
inline constexpr double kDegreesPerArcUnit = 1.6763806343078613e-07;     // 360 / 2^31

std::int32_t TruncToWord(double v);
inline std::int32_t MetresToWord(double metres) { return TruncToWord(metres * kUnitsPerMetre); }
inline std::int32_t HeadingToWord(double degrees) {
  return TruncToWord(degrees * 0.005555555555555556 * 2147483648.0);
}
inline std::int32_t ArcToWord(double degrees) {
  return TruncToWord(degrees * 0.002777777777777778 * 2147483648.0);
}
inline double WordToMetres(std::int32_t w) { return w * kMetresPerUnit; }
inline double WordToHeading(std::int32_t w) { return w * kDegreesPerHeadingUnit; }
inline double WordToArc(std::int32_t w) { return w * kDegreesPerArcUnit; }

}  // namespace gtk

// All records of one file, deciphered, in file order.
struct GtkRecords {
  std::array<std::uint8_t, gtk::kHeadSize> head = {'G', 'T', 'R', 'K', 1, 0, 0, 0};
  GtkRecord header{};
  std::array<GtkRecord, 4> traces{};
  std::vector<GtkRecord> elevations;  // S * T
  std::vector<GtkRecordPair> walls;   // W = sum of the sections' wall counts
  std::vector<std::uint8_t> gap;      // bytes between the walls and the section table
  std::vector<GtkRecordPair> sections;

  int TraceCount() const { return header[gtk::kTraceCount]; }
  int SectionCount() const { return header[gtk::kSectionCount]; }
};

// A record being built: the words it is given carry values, the others are filler, drawn in word
// order when it is finished (two draws r1, r2 give r1 * 65536 + r2). Records finished in file
// order draw the filler of a file as the writer of the rewriting modes does.
class FilledRecord {
 public:
  void Set(int word, std::int32_t value) {
    words_[word] = value;
    set_ |= 1u << word;
  }
  GtkRecord Finish(PseudoRandomSequence& draws);

 private:
  GtkRecord words_{};
  unsigned set_ = 0;
};

// Wall count and first wall of a section record pair, read with the layout of its kind.
std::int32_t WallCountOf(const GtkRecordPair& section);
std::int32_t WallIdxOf(const GtkRecordPair& section);

// Lays the records out as a file, each record enciphered with key. The counts are taken from
// the lists as they are, so tests can write inconsistent files on purpose.
std::vector<std::uint8_t> EncodeGtk(const GtkRecords& records, const cipher::Key& key);

// Reads the records of a file. Checks the header counts (1 to 16 traces, at least one section)
// and every count and wall index against the size of the data before taking anything from it,
// so nothing is allocated beyond what the file holds. On failure returns false and describes
// the problem in *problem (without the file name).
bool DecodeGtk(std::span<const std::uint8_t> bytes, const cipher::Key& key, GtkRecords* records,
               std::string* problem);

// The same two with the records stored in plain: the fuzz target of the loader mutates the
// records themselves without paying for the cipher on every input.
std::vector<std::uint8_t> EncodePlainGtk(const GtkRecords& records);
bool DecodePlainGtk(std::span<const std::uint8_t> bytes, GtkRecords* records, std::string* problem);

}  // namespace kurvex
