/*
 * Converts a record set to and from the binary .lp form. A path goes through a size-capped read
 * into ParseLpFile, which checks the header and count, decodes into a local vector and calls
 * LoadRecords last, so a refused file leaves the caller's set as it was. Writing goes the other
 * way: EncodeLpFile builds the whole file in memory before WriteOutputFile is called.
 */
#include "line_editor/model/lp_file.h"

#include <bit>
#include <cassert>
#include <utility>

#include "common/byte_io.h"
#include "common/file_io.h"
#include "line_editor/model/output_file.h"

namespace sulcor {
namespace {

// Far above any real racing line; reading stops and refuses a larger file.
constexpr std::size_t kMaxLpFileSize = std::size_t(256) << 20;

bool ReadSingle(common::ByteReader& in, float* v) {
  std::uint32_t bits;
  if (!in.ReadU32(&bits)) return false;
  *v = std::bit_cast<float>(bits);  // NaN payloads kept, so the file comes back bit for bit
  return true;
}

}  // namespace

void LoadRecords(RecordSet* set, std::int16_t header1, std::int16_t header2, std::vector<LpRecord> records) {
  set->Header1 = header1;
  set->Header2 = header2;
  // Taken before the move below, after which the size of the argument can no longer be relied on.
  set->RecordCount = static_cast<std::int32_t>(records.size());
  set->records = std::move(records);
  set->CurrentRecord = 1;
}

bool ParseLpFile(std::span<const std::uint8_t> bytes, const std::string& name, RecordSet* set,
                 std::string* err) {
  common::ByteReader in(bytes);
  std::uint16_t header1, header2;
  std::int32_t count;
  if (!in.ReadU16(&header1) || !in.ReadU16(&header2) || !in.ReadI32(&count)) {
    *err = "'" + name + "' is too short for an LP file: " + std::to_string(bytes.size()) +
           " bytes, the header alone needs " + std::to_string(kLpHeaderSize);
    return false;
  }
  // Negative counts must be gone before the cast to size_t further down, which would turn them
  // into huge values.
  if (count < 0) {
    *err = "'" + name + "' has a negative record count (" + std::to_string(count) + ")";
    return false;
  }
  if (count == 0) {
    *err = "'" + name + "' holds no records (record count 0)";
    return false;
  }
  // Dividing the bytes left avoids a product that could overflow. With 28 bytes and a count of 2,
  // 20 / 20 = 1 is less than 2, so the file is refused. This also runs before the vector is
  // allocated, so a false count cannot request gigabytes.
  if (in.remaining() / kLpRecordSize < static_cast<std::size_t>(count)) {
    *err = "'" + name + "' is shorter than its record count says: " + std::to_string(count) + " records need " +
           std::to_string(kLpHeaderSize + kLpRecordSize * static_cast<std::size_t>(count)) + " bytes, the file has " +
           std::to_string(bytes.size());
    return false;
  }
  std::vector<LpRecord> records(static_cast<std::size_t>(count));
  for (LpRecord& r : records) {
    // The chain of && reads left to right, which is what ties each field to its offset in the
    // record.
    const bool ok = ReadSingle(in, &r.Speed) && ReadSingle(in, &r.Displacement) &&
                    ReadSingle(in, &r.CenterlineSpan) && ReadSingle(in, &r.DriftAngle) && in.ReadI32(&r.Flags);
    assert(ok);  // the size was checked above
    (void)ok;
  }
  LoadRecords(set, static_cast<std::int16_t>(header1), static_cast<std::int16_t>(header2), std::move(records));
  return true;
}

bool ReadLpFile(const std::string& path, RecordSet* set, std::string* err) {
  std::vector<std::uint8_t> bytes;
  return common::ReadWholeFile(path, &bytes, err, kMaxLpFileSize) && ParseLpFile(bytes, path, set, err);
}

std::vector<std::uint8_t> EncodeLpFile(const RecordSet& set) {
  assert(set.RecordCount >= 0 && static_cast<std::size_t>(set.RecordCount) == set.records.size());
  common::ByteWriter out;
  out.Reserve(kLpHeaderSize + kLpRecordSize * set.records.size());
  out.PutU16(static_cast<std::uint16_t>(set.Header1));
  out.PutU16(static_cast<std::uint16_t>(set.Header2));
  // Written from the vector, so count and records in the file agree even in a build without the
  // assert.
  out.PutI32(static_cast<std::int32_t>(set.records.size()));
  for (const LpRecord& r : set.records) {
    for (float v : {r.Speed, r.Displacement, r.CenterlineSpan, r.DriftAngle}) out.PutU32(std::bit_cast<std::uint32_t>(v));
    out.PutI32(r.Flags);
  }
  return out.Take();
}

bool WriteLpFile(const std::string& path, const RecordSet& set, std::string* err) {
  return WriteOutputFile(path, EncodeLpFile(set), err);
}

}  // namespace sulcor
