#pragma once
// The editor's track model: the counts, trace positions, elevation records and sections of a
// track description (.GTK), loaded and saved through the cipher library's decrypt and encrypt.
//
// What the editor reads of a .GTK (every record after the 8-byte head is enciphered on its own;
// a record is eight little-endian signed words w0..w7):
//   offset 8              track header: w2 = NT traces, w5 = NS sections
//   offsets 40..136       four trace position records: record k holds Traces[4k..4k+3] in
//                         w0, w2, w4, w6
//   168 + 32 (s NT + t-1) elevation record of section s, trace t: w0 delta1, w1 delta2,
//                         w3 delta3, w4 Alt, w6 and w7 carried through, w2 and w5 filler
//   168 + 32 NS NT        wall record pairs, 64 bytes each; record A's w0 is the wall's From
//   file end - 64 NS      section record pairs A, B. Straight (A.w0 = 1): length A.w3, first
//                         wall B.w7, wall count B.w4. Any other kind is a corner: length A.w1,
//                         arc B.w0 (2^31 units a turn), first wall B.w5, wall count B.w3.
// Saving rewrites the elevation records alone; every other byte stays as it was.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace elevo {

// Metres per length unit (1/500 inch) as the editor converts.
inline constexpr double kUnit = 0.0000508;
inline constexpr int kMaxTraces = 16;

// One section of one trace.
struct ElevationCell {
  std::int32_t Alt = 0;     // height at the section start (length units)
  std::int32_t delta3 = 0;  // linear coefficient
  std::int32_t delta2 = 0;  // quadratic coefficient
  std::int32_t delta1 = 0;  // cubic coefficient
  std::int32_t word6 = 0;   // record words carried through unchanged
  std::int32_t word7 = 0;
  bool straight = false;           // the user's "Straight line" mark; never saved
  bool reversed = false;           // the trace lies beyond its corner's centre
  std::int32_t trace_length = 0;   // length of the section along this trace (length units)
  double trace_start = 0;          // metres from the track start along this trace
};

struct SectionEntry {
  std::int32_t length = 0;  // along the centre line (length units)
  std::int32_t radius = 0;  // 0 straight; signed centre-line radius, > 0 left-hand
  double start = 0;         // metres from the track start along the centre line
  std::int32_t first_wall_From = 0;  // outermost band on the right
  std::int32_t last_wall_From = 0;   // outermost band on the left
};

struct Track {
  int nt = 0;  // traces, 1..16
  int ns = 0;  // sections, >= 1
  std::array<std::int32_t, kMaxTraces> Traces{};  // lateral positions, trace t at Traces[t - 1]
  // Columns 0..ns of nt cells; column ns is the closing copy of column 0.
  std::vector<ElevationCell> cells;
  std::vector<SectionEntry> sections;  // 0..ns; entry ns has length 0 and starts at the lap's end
  double height_max = 5;  // metres: highest Alt + 5, at least 5
  double height_min = -5;  // metres: lowest Alt - 5, at most -5

  // s in 0..ns, t in 1..nt.
  ElevationCell& cell(int s, int t) { return cells[static_cast<std::size_t>(s) * nt + (t - 1)]; }
  const ElevationCell& cell(int s, int t) const {
    return cells[static_cast<std::size_t>(s) * nt + (t - 1)];
  }
  // Traces[nt - 1] - Traces[0] (length units).
  std::int64_t TrackWidth() const { return std::int64_t{Traces[nt - 1]} - Traces[0]; }
};

// Reads a track description into *track (cells and sections sized, derived fields not yet
// computed). On failure returns false with a message naming the file and the problem: a file
// that cannot be read, a cipher key setting that is malformed, too short a file, NT outside
// 1..16, NS < 1, counts or wall indices that do not fit the file.
bool LoadTrack(const std::string& path, Track* track, std::string* err);
// The same on bytes already read; name is used in messages.
bool ParseTrack(std::span<const std::uint8_t> bytes, const std::string& name, Track* track,
                std::string* err);

// Computes trace lengths, reversed flags, trace starts, section starts and the closing column.
void DeriveTraceData(Track* track);

// A single-precision draw in [0, 1) for a filler word.
using FillerDraw = std::function<float()>;
// Reseeds a generator from the clock and takes one draw from it.
float ClockDraw();

// Writes the elevation records of columns 0..ns-1 into a copy of gtk_path saved as save_path
// (which may be gtk_path itself): the result is written to a temporary file and renamed over
// save_path, so a failure leaves save_path as it was. Fails, with a message naming the file,
// when a file cannot be read or written or when gtk_path no longer has the track's counts.
bool SaveTrack(const Track& track, const std::string& gtk_path, const std::string& save_path,
               std::string* err, const FillerDraw& draw = ClockDraw);
// The rewriting of SaveTrack on a file's bytes; false (bytes untouched) when they do not fit.
bool WriteElevationRecords(const Track& track, std::vector<std::uint8_t>* bytes, std::string* err,
                           const FillerDraw& draw = ClockDraw);

}  // namespace elevo
