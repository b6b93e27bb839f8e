#pragma once
// Explicit little-endian reading and writing of binary files. Every read is checked against the
// data that is there: a read past the end fails and leaves the output untouched.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace common {

inline std::uint32_t LoadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
// The compilers turn the byte stores into one store of the word on a little-endian machine.
inline void StoreU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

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

// Takes the bytes a streaming ByteWriter hands on; false when they could not be kept.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;

// Appends little-endian values to a growing byte buffer, or streams them through a buffer of
// fixed size to a sink.
//
// Whole files are built here, so appending a word must cost little more than storing it: the
// buffer is grown ahead of the writes (doubling) and the bytes past the written end are room
// for the next values, cut off whenever the bytes are looked at.
class ByteWriter {
 public:
  ByteWriter() = default;
  // A writer that keeps at most buffer_bytes in memory and hands them to the sink whenever the
  // buffer is full; Flush hands on the rest. Once the sink has failed, the writer hands it
  // nothing more but goes on counting what is written, so that offsets stay right.
  // bytes(), Take() and PatchU32 only reach what is still buffered: they are for writers
  // without a sink.
  ByteWriter(ByteSink sink, std::size_t buffer_bytes);

  // The bytes written so far. After further writes, call it again to see them (until then the
  // vector may also hold the room past them). Trims a member: not for two threads at once.
  const std::vector<std::uint8_t>& bytes() const {
    Trim();
    return bytes_;
  }
  // All bytes written, those handed to the sink included.
  std::size_t size() const { return handed_on_ + size_; }
  // Room for n bytes in all, so that writing up to n bytes moves nothing. Nothing with a sink,
  // whose buffer keeps its size.
  void Reserve(std::size_t n);
  // Hands the written bytes over, leaving the writer empty.
  std::vector<std::uint8_t> Take();
  // Hands the buffered bytes to the sink. False when the sink has failed, now or before; always
  // true without a sink.
  bool Flush();

  void PutU8(std::uint8_t v) { *Extend(1) = v; }
  void PutU16(std::uint16_t v) {
    std::uint8_t* p = Extend(2);
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
  }
  void PutU32(std::uint32_t v) { StoreU32(Extend(4), v); }
  void PutI32(std::int32_t v) { PutU32(static_cast<std::uint32_t>(v)); }
  // Rounds the double to the nearest single-precision value.
  void PutF32(double v) { PutU32(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }
  void PutBytes(std::span<const std::uint8_t> b) { PutRaw(b.data(), b.size()); }
  void PutString(const std::string& s) { PutRaw(s.data(), s.size()); }
  // Overwrites the word at an offset already written and still in the buffer.
  void PatchU32(std::size_t offset, std::uint32_t v) { StoreU32(bytes_.data() + offset, v); }

 private:
  // The place of n more bytes, counted as written.
  std::uint8_t* Extend(std::size_t n) {
    if (bytes_.size() - size_ < n) Grow(n);
    std::uint8_t* p = bytes_.data() + size_;
    size_ += n;
    return p;
  }
  void Grow(std::size_t n);
  void PutRaw(const void* data, std::size_t n);
  void Trim() const { bytes_.resize(size_); }

  // bytes_.size() >= size_ always; only the first size_ bytes are written.
  mutable std::vector<std::uint8_t> bytes_;
  std::size_t size_ = 0;
  ByteSink sink_;
  std::size_t buffer_bytes_ = 0;
  std::size_t handed_on_ = 0;  // bytes that went to the sink (or were dropped once it failed)
  bool sink_failed_ = false;
};

}  // namespace common
