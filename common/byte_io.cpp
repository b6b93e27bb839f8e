#include "common/byte_io.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "common/huge_pages.h"

namespace common {

bool ByteReader::Seek(std::size_t offset) {
  if (offset > data_.size()) return false;
  pos_ = offset;
  return true;
}

bool ByteReader::ReadU8(std::uint8_t* v) {
  if (remaining() < 1) return false;
  *v = data_[pos_++];
  return true;
}

bool ByteReader::ReadU16(std::uint16_t* v) {
  if (remaining() < 2) return false;
  *v = std::uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
  pos_ += 2;
  return true;
}

bool ByteReader::ReadU16BigEndian(std::uint16_t* v) {
  if (remaining() < 2) return false;
  *v = std::uint16_t(data_[pos_] << 8 | data_[pos_ + 1]);
  pos_ += 2;
  return true;
}

bool ByteReader::ReadU32(std::uint32_t* v) {
  if (remaining() < 4) return false;
  *v = LoadU32(data_.data() + pos_);
  pos_ += 4;
  return true;
}

bool ByteReader::ReadI32(std::int32_t* v) {
  std::uint32_t u;
  if (!ReadU32(&u)) return false;
  *v = static_cast<std::int32_t>(u);
  return true;
}

bool ByteReader::ReadF32(float* v) {
  std::uint32_t u;
  if (!ReadU32(&u)) return false;
  *v = std::bit_cast<float>(u);
  return true;
}

bool ByteReader::ReadBytes(std::size_t n, std::span<const std::uint8_t>* out) {
  if (n > remaining()) return false;
  *out = data_.subspan(pos_, n);
  pos_ += n;
  return true;
}

ByteWriter::ByteWriter(ByteSink sink, std::size_t buffer_bytes)
    : bytes_(buffer_bytes), sink_(std::move(sink)), buffer_bytes_(buffer_bytes) {}

void ByteWriter::Reserve(std::size_t n) {
  if (sink_) return;
  Trim();
  bytes_.reserve(n);
  // Tens of megabytes filled page by page cost more in page faults than in the writing.
  if (bytes_.capacity() >= 2 * kHugePageBytes) AdviseHugePages(bytes_.data(), bytes_.capacity());
}

std::vector<std::uint8_t> ByteWriter::Take() {
  Trim();
  size_ = 0;
  return std::exchange(bytes_, {});
}

bool ByteWriter::Flush() {
  if (!sink_) return true;
  if (size_ > 0 && !sink_failed_) sink_failed_ = !sink_(std::span<const std::uint8_t>(bytes_.data(), size_));
  handed_on_ += size_;
  size_ = 0;
  return !sink_failed_;
}

void ByteWriter::Grow(std::size_t n) {
  if (sink_) {
    Flush();
    // The whole buffer again (looking at the bytes may have cut it), or more for one long value.
    bytes_.resize(std::max(buffer_bytes_, n));
    return;
  }
  // Up to the reserved capacity without moving the bytes, beyond it to twice what is needed.
  const std::size_t need = size_ + n;
  bytes_.resize(std::max({need, bytes_.capacity(), 2 * need}));
}

void ByteWriter::PutRaw(const void* data, std::size_t n) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  // Through a sink in pieces that fill the buffer, so that a long value never widens it.
  while (sink_ && n > bytes_.size() - size_ && buffer_bytes_ > 0) {
    const std::size_t piece = bytes_.size() - size_;
    if (piece > 0) std::memcpy(Extend(piece), from, piece);
    from += piece;
    n -= piece;
    Grow(0);
  }
  if (n > 0) std::memcpy(Extend(n), from, n);
}

}  // namespace common
