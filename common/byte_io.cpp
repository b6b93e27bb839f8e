#include "common/byte_io.h"

#include <bit>
#include <cassert>

namespace common {

std::uint32_t LoadU32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

void StoreU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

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

void ByteWriter::PutU16(std::uint16_t v) {
  bytes_.push_back(std::uint8_t(v));
  bytes_.push_back(std::uint8_t(v >> 8));
}

void ByteWriter::PutU32(std::uint32_t v) {
  const std::size_t at = bytes_.size();
  bytes_.resize(at + 4);
  StoreU32(bytes_.data() + at, v);
}

void ByteWriter::PutF32(double v) { PutU32(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }

}  // namespace common
