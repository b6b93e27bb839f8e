#pragma once
// Explicit little-endian reading and writing of binary files. Every read is checked against the
// data that is there: a read past the end fails and leaves the output untouched.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace common {

std::uint32_t LoadU32(const std::uint8_t* p);
void StoreU32(std::uint8_t* p, std::uint32_t v);

// Reads little-endian values from a byte span with a cursor.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t size() const { return data_.size(); }
  std::size_t pos() const { return pos_; }
  std::size_t remaining() const { return data_.size() - pos_; }

  // Moves the cursor; false (cursor unchanged) when offset lies beyond the end.
  bool Seek(std::size_t offset);
  bool Skip(std::size_t n) { return n <= remaining() && Seek(pos_ + n); }

  bool ReadU8(std::uint8_t* v);
  bool ReadU16(std::uint16_t* v);
  bool ReadU16BigEndian(std::uint16_t* v);
  bool ReadU32(std::uint32_t* v);
  bool ReadI32(std::int32_t* v);
  bool ReadF32(float* v);
  bool ReadBytes(std::size_t n, std::span<const std::uint8_t>* out);

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// Appends little-endian values to a growing byte buffer.
class ByteWriter {
 public:
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }
  std::size_t size() const { return bytes_.size(); }

  void PutU8(std::uint8_t v) { bytes_.push_back(v); }
  void PutU16(std::uint16_t v);
  void PutU32(std::uint32_t v);
  void PutI32(std::int32_t v) { PutU32(static_cast<std::uint32_t>(v)); }
  // Rounds the double to the nearest single-precision value.
  void PutF32(double v);
  void PutBytes(std::span<const std::uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
  void PutString(const std::string& s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  // Overwrites the word at an offset already written.
  void PatchU32(std::size_t offset, std::uint32_t v) { StoreU32(bytes_.data() + offset, v); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace common
