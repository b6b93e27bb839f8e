#pragma once
// The AI racing-line file (.lp) and the one record set that all of the editor's windows share.
//
// File layout, little-endian, no padding, no magic number:
//   offset 0   int16  Header1      kept as read, never shown
//   offset 2   int16  Header2      kept as read, never shown
//   offset 4   int32  RecordCount  N
//   offset 8   N records of 20 bytes each:
//     +0  float32  Speed
//     +4  float32  Displacement
//     +8  float32  CenterlineSpan
//     +12 float32  DriftAngle
//     +16 int32    Flags (a bit set)
// A well-formed file is exactly 8 + 20 * N bytes; anything after record N is ignored.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sulcor {

struct LpRecord {
  float Speed = 0;
  float Displacement = 0;
  float CenterlineSpan = 0;
  float DriftAngle = 0;
  std::int32_t Flags = 0;
};

inline constexpr std::size_t kLpHeaderSize = 8;
inline constexpr std::size_t kLpRecordSize = 20;

// How the user chose the file to open in the start window.
inline constexpr int kInputLpFile = 1;
inline constexpr int kInputTextFile = 2;

// The in-memory copy of the open file. Record numbers shown to and typed by the user are 1-based:
// record i is records[i - 1]. The readers keep RecordCount == records.size() and RecordCount >= 1.
struct RecordSet {
  std::int16_t Header1 = 0;
  std::int16_t Header2 = 0;
  std::int32_t RecordCount = 0;
  std::vector<LpRecord> records;
  std::int32_t CurrentRecord = 1;
  int InputKind = 0;
  std::string CurrentFileName;
  bool Modified = false;

  LpRecord& Record(std::int32_t number) {
    assert(number >= 1 && static_cast<std::size_t>(number) <= records.size());
    return records[static_cast<std::size_t>(number - 1)];
  }
  const LpRecord& Record(std::int32_t number) const {
    assert(number >= 1 && static_cast<std::size_t>(number) <= records.size());
    return records[static_cast<std::size_t>(number - 1)];
  }
};

// Replaces the header values and the records of *set after a successful load; RecordCount follows
// the records and CurrentRecord becomes 1. InputKind, CurrentFileName and Modified are the caller's.
void LoadRecords(RecordSet* set, std::int16_t header1, std::int16_t header2, std::vector<LpRecord> records);

// Reads an LP file into *set: the header values, the records, and CurrentRecord = 1. InputKind,
// CurrentFileName and Modified are left alone. A file that cannot be read, holds no records, has a
// negative count or is shorter than its count says fails with *err naming the file and the
// problem, and *set is left untouched.
bool ReadLpFile(const std::string& path, RecordSet* set, std::string* err);

// The same on bytes already in memory; name is only used in messages.
bool ParseLpFile(std::span<const std::uint8_t> bytes, const std::string& name, RecordSet* set,
                 std::string* err);

// The exact bytes of the LP file for the record set: 8 + 20 * N bytes, every value bit for bit.
std::vector<std::uint8_t> EncodeLpFile(const RecordSet& set);

// Creates or replaces path with the LP file of the record set, through a temporary file so that a
// failure leaves the old file as it was; *err names the file and the cause.
bool WriteLpFile(const std::string& path, const RecordSet& set, std::string* err);

}  // namespace sulcor
