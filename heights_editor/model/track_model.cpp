/*
 * Turns the enciphered bytes of a track description into a Track and puts edited elevation records
 * back. ParseTrack first checks the header counts against the file size, and its later record
 * reads rely on that check; elevation and wall records are found from the front of the file,
 * section records from its end. DeriveTraceData has to follow a parse before trace lengths, starts
 * or the closing column mean anything. Saving reads the source file again and replaces records
 * inside those bytes, so whatever the Track does not model is carried along.
 */
#include "model/track_model.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "cipher.h"
#include "common/byte_io.h"
#include "common/file_io.h"
#include "model/numbers.h"

namespace elevo {
namespace {

constexpr std::size_t kHeaderOffset = 8;
constexpr std::size_t kTracesOffset = 40;
constexpr std::size_t kElevationOffset = 168;
constexpr std::size_t kRecordSize = 32;
constexpr std::size_t kPairSize = 64;
// Far above any real track (a few megabytes); keeps a bad name from reading a huge file.
constexpr std::size_t kMaxTrackFileSize = std::size_t(256) << 20;
constexpr double kArcUnitsPerDegree = 5965232.35555556;  // 2^31 / 360

using Words = std::array<std::int32_t, 8>;

// Reads and deciphers the record at offset; false when it lies beyond the data.
bool ReadRecord(std::span<const std::uint8_t> bytes, std::size_t offset, Words* words) {
  common::ByteReader reader(bytes);
  std::span<const std::uint8_t> raw;
  if (!reader.Seek(offset) || !reader.ReadBytes(kRecordSize, &raw)) return false;
  std::uint32_t buffer[8];
  std::memcpy(buffer, raw.data(), kRecordSize);
  // Deciphers in place on eight words. The copy back to bytes lets LoadU32 fix the byte order,
  // whatever the host's own is.
  decrypt(buffer);
  std::uint8_t plain[kRecordSize];
  std::memcpy(plain, buffer, kRecordSize);
  for (std::size_t i = 0; i < 8; ++i) (*words)[i] = static_cast<std::int32_t>(common::LoadU32(plain + 4 * i));
  return true;
}

// Enciphers a record into 32 bytes at dest.
void WriteRecord(const Words& words, std::uint8_t* dest) {
  std::uint8_t plain[kRecordSize];
  for (std::size_t i = 0; i < 8; ++i) common::StoreU32(plain + 4 * i, static_cast<std::uint32_t>(words[i]));
  std::uint32_t buffer[8];
  std::memcpy(buffer, plain, kRecordSize);
  encrypt(buffer);
  std::memcpy(dest, buffer, kRecordSize);
}

// An empty result means the key is usable. Both users ask before their first decrypt or encrypt.
std::string KeyProblem() { return cipher_key_error(); }

// Computed in 64 bits: even 2^31 sections of 16 traces give 2^40 bytes, which cannot overflow.
std::uint64_t ElevationBytes(std::uint64_t ns, std::uint64_t nt) { return kRecordSize * ns * nt; }

// The header counts, checked against the size of the file.
bool ReadCounts(std::span<const std::uint8_t> bytes, int* nt, int* ns, std::string* problem) {
  Words header{};
  if (bytes.size() < kElevationOffset || !ReadRecord(bytes, kHeaderOffset, &header)) {
    *problem = "is too short for a track description (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  *nt = header[2];
  *ns = header[5];
  // Traces has 16 slots and is indexed by trace number, so this bound protects later lookups as
  // well as the size sum.
  if (*nt < 1 || *nt > kMaxTraces) {
    *problem = "has " + std::to_string(*nt) + " traces per section; 1 to 16 are possible";
    return false;
  }
  if (*ns < 1) {
    *problem = "has " + std::to_string(*ns) + " sections; at least one is needed";
    return false;
  }
  // With 3 traces and 4 sections this is 168 + 384 + 256 = 808 bytes. Walls are left out because
  // the header words read here do not give their number. The sign checks must come first, since a
  // negative count would turn huge in the unsigned casts.
  const std::uint64_t needed =
      kElevationOffset + ElevationBytes(static_cast<std::uint64_t>(*ns), static_cast<std::uint64_t>(*nt)) +
      kPairSize * static_cast<std::uint64_t>(*ns);
  if (needed > bytes.size()) {
    *problem = "is too short for its " + std::to_string(*ns) + " sections of " + std::to_string(*nt) +
               " traces (" + std::to_string(bytes.size()) + " bytes, at least " + std::to_string(needed) +
               " needed)";
    return false;
  }
  return true;
}

// Held in 64 bits so that first + count - 1 cannot overflow with arbitrary words from the file.
struct SectionWalls {
  std::int64_t first = 0;
  std::int64_t count = 0;
};

// Length, radius and wall range of section i from its record pair.
SectionWalls ReadSection(const Words& a, const Words& b, SectionEntry* entry) {
  if (a[0] == 1) {
    entry->length = a[3];
    entry->radius = 0;
    return {b[7], b[4]};
  }
  entry->length = a[1];
  entry->radius = 0;  // a corner whose radius cannot be computed (arc 0) stays a straight
  // The sign of the arc passes to the radius. A quarter turn is stored as 2^29, giving 90 degrees;
  // with length 1000 the radius is 57.29578 * 1000 / 90 + 0.5, cut to 637.
  const double arc = b[0] / kArcUnitsPerDegree;
  if (arc != 0) {
    // A tiny arc can give a radius that does not fit a word; the entry then keeps radius 0 and
    // counts as a straight.
    if (const auto r = ToWord(Int(57.2957795130823 * entry->length / arc + 0.5))) entry->radius = *r;
  }
  return {b[5], b[3]};
}

}  // namespace

bool ParseTrack(std::span<const std::uint8_t> bytes, const std::string& name, Track* track,
                std::string* err) {
  const auto fail = [&](const std::string& problem) {
    *err = "'" + name + "' " + problem;
    return false;
  };
  if (const std::string key = KeyProblem(); !key.empty()) {
    *err = "cannot read '" + name + "': " + key;
    return false;
  }
  // Filled locally and moved out at the very end, so a failed parse leaves the caller's track as
  // it was.
  Track t;
  std::string problem;
  if (!ReadCounts(bytes, &t.nt, &t.ns, &problem)) return fail(problem);
  const std::size_t nt = static_cast<std::size_t>(t.nt);
  const std::size_t ns = static_cast<std::size_t>(t.ns);

  Words w{};
  for (std::size_t k = 0; k < 4; ++k) {
    ReadRecord(bytes, kTracesOffset + kRecordSize * k, &w);  // within the checked size
    for (std::size_t j = 0; j < 4; ++j) t.Traces[4 * k + j] = w[2 * j];
  }

  // One column more than the file holds; it stays zero until DeriveTraceData fills it.
  t.cells.resize((ns + 1) * nt);
  // Both extremes start at 0, so the height range includes 0 even when all heights lie on one side
  // of it.
  std::int32_t highest = 0;
  std::int32_t lowest = 0;
  for (std::size_t s = 0; s < ns; ++s) {
    for (std::size_t i = 0; i < nt; ++i) {
      ReadRecord(bytes, kElevationOffset + kRecordSize * (s * nt + i), &w);
      ElevationCell& c = t.cells[s * nt + i];
      c.Alt = w[4];
      c.delta3 = w[3];
      c.delta2 = w[1];
      c.delta1 = w[0];
      c.word6 = w[6];
      c.word7 = w[7];
      highest = std::max(highest, c.Alt);
      lowest = std::min(lowest, c.Alt);
    }
  }
  t.height_max = highest * kUnit + 5;
  t.height_min = lowest * kUnit - 5;

  // Wall record pairs lie between the elevation records and the section table.
  const std::size_t walls_start = kElevationOffset + static_cast<std::size_t>(ElevationBytes(ns, nt));
  // ReadCounts has shown that elevation and section records fit together, so neither this
  // subtraction nor the next can wrap. A remainder of less than 64 bytes between them is not
  // counted as a wall.
  const std::size_t sections_start = bytes.size() - kPairSize * ns;
  const std::int64_t wall_pairs = static_cast<std::int64_t>((sections_start - walls_start) / kPairSize);
  t.sections.resize(ns + 1);
  for (std::size_t i = 0; i < ns; ++i) {
    Words a{}, b{};
    ReadRecord(bytes, sections_start + kPairSize * i, &a);
    ReadRecord(bytes, sections_start + kPairSize * i + kRecordSize, &b);
    SectionEntry& entry = t.sections[i];
    const SectionWalls walls = ReadSection(a, b, &entry);
    if (walls.count < 1) {
      // No walls: the cross-section ends at the outermost traces.
      entry.first_wall_From = t.Traces[0];
      entry.last_wall_From = t.Traces[nt - 1];
      continue;
    }
    // Inclusive: first 2 and count 3 name walls 2 to 4.
    const std::int64_t last = walls.first + walls.count - 1;
    if (walls.first < 0 || last >= wall_pairs) {
      return fail("section " + std::to_string(i) + " names walls " + std::to_string(walls.first) + " to " +
                  std::to_string(last) + ", but the file holds " + std::to_string(wall_pairs) + " walls");
    }
    ReadRecord(bytes, walls_start + kPairSize * static_cast<std::size_t>(walls.first), &w);
    entry.first_wall_From = w[0];
    ReadRecord(bytes, walls_start + kPairSize * static_cast<std::size_t>(last), &w);
    entry.last_wall_From = w[0];
  }
  *track = std::move(t);
  return true;
}

bool LoadTrack(const std::string& path, Track* track, std::string* err) {
  std::vector<std::uint8_t> bytes;
  if (!common::ReadWholeFile(path, &bytes, err, kMaxTrackFileSize)) return false;
  return ParseTrack(bytes, path, track, err);
}

void DeriveTraceData(Track* track) {
  Track& k = *track;
  for (int t = 1; t <= k.nt; ++t) {
    // Summed in whole length units and converted afresh for each section, so the rounding to 6
    // decimals does not build up along the lap.
    std::int64_t start = 0;
    for (int s = 0; s < k.ns; ++s) {
      const SectionEntry& section = k.sections[s];
      ElevationCell& c = k.cell(s, t);
      c.trace_start = Int(1000000 * kUnit * static_cast<double>(start) + 0.5) / 1000000;
      if (section.radius == 0) {
        c.trace_length = section.length;
        c.reversed = false;
      } else {
        // Ratio of the trace's own radius to the centre line's. With radius 100000 and a trace at
        // 150000 it is -0.5: the trace lies past the centre, is half as long as the section and is
        // marked reversed.
        const double q = (static_cast<double>(section.radius) - k.Traces[t - 1]) / section.radius;
        // A length that does not fit a word becomes 0, and the following sections then start at
        // the same place.
        c.trace_length = ToWord(Int(std::fabs(q) * section.length + 0.5)).value_or(0);
        c.reversed = q < 0;
      }
      start += c.trace_length;
    }
    // The closing column repeats section 0, so that the last section can join the lap's start.
    ElevationCell& closing = k.cell(k.ns, t);
    const ElevationCell& first = k.cell(0, t);
    closing.trace_start = Int(1000000 * kUnit * static_cast<double>(start) + 0.5) / 1000000;
    closing.trace_length = first.trace_length;
    closing.reversed = first.reversed;
    closing.Alt = first.Alt;
    closing.delta3 = first.delta3;
    closing.delta2 = first.delta2;
    closing.delta1 = first.delta1;
  }
  // Unlike the trace starts, this sums lengths already rounded to 5 decimals; the start stored is
  // rounded to 3, but the running sum is not.
  double c = 0;
  for (int i = 0; i <= k.ns; ++i) {
    k.sections[i].start = Int(1000 * c + 0.5) / 1000;
    c += Int(k.sections[i].length * kUnit * 100000 + 0.5) / 100000;
  }
}

// Keeps no state between calls, so draws within the same millisecond are equal. The 24-bit value
// fits a float exactly, which keeps the result below 1.
float ClockDraw() {
  // Seeded from the milliseconds of the clock, then one step of a 24-bit linear congruential
  // generator: fillers carry no value, they only have to vary.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
  const std::uint32_t seed = static_cast<std::uint32_t>(ms) & 0xFFFFFFu;
  const std::uint32_t x = (seed * 1140671485u + 12820163u) & 0xFFFFFFu;
  return static_cast<float>(x) / 16777216.0f;
}

bool WriteElevationRecords(const Track& track, std::vector<std::uint8_t>* bytes, std::string* err,
                           const FillerDraw& draw) {
  if (const std::string key = KeyProblem(); !key.empty()) {
    *err = "cannot be enciphered: " + key;
    return false;
  }
  int nt = 0;
  int ns = 0;
  std::string problem;
  if (!ReadCounts(*bytes, &nt, &ns, &problem)) {
    *err = problem;
    return false;
  }
  // The last check before the first write: up to here a failure leaves the bytes untouched, and
  // the loop below has no failing path.
  if (nt != track.nt || ns != track.ns) {
    *err = "no longer holds the loaded track (" + std::to_string(nt) + " traces and " + std::to_string(ns) +
           " sections instead of " + std::to_string(track.nt) + " and " + std::to_string(track.ns) + ")";
    return false;
  }
  // A draw of 0 gives -134217721, and draws below 1 keep both spans within a signed word.
  const auto filler = [&](double span) {
    return static_cast<std::int32_t>(Nearest(static_cast<double>(draw()) * span - 134217721.0));
  };
  for (int s = 0; s < ns; ++s) {
    for (int t = 1; t <= nt; ++t) {
      const ElevationCell& c = track.cell(s, t);
      // Braced initialisers are evaluated left to right, so the draw for w2 comes before the one
      // for w5.
      const Words w = {c.delta1, c.delta2, filler(268435449.0), c.delta3,
                       c.Alt,    filler(234881017.0), c.word6, c.word7};
      WriteRecord(w, bytes->data() + kElevationOffset + kRecordSize * (static_cast<std::size_t>(s) * nt + (t - 1)));
    }
  }
  return true;
}

bool SaveTrack(const Track& track, const std::string& gtk_path, const std::string& save_path,
               std::string* err, const FillerDraw& draw) {
  std::vector<std::uint8_t> bytes;
  // The whole source is in memory before anything is written, which is what allows save_path to
  // equal gtk_path.
  if (!common::ReadWholeFile(gtk_path, &bytes, err, kMaxTrackFileSize)) return false;
  std::string problem;
  if (!WriteElevationRecords(track, &bytes, &problem, draw)) {
    *err = "cannot save to '" + save_path + "': '" + gtk_path + "' " + problem;
    return false;
  }
  return common::WriteFileAtomically(save_path, bytes, err);
}

}  // namespace elevo
