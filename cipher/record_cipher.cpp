/*
 * Enciphers and deciphers 32-byte records in place, running TEA over four blocks gathered from
 * every fourth byte. Encipher gathers a block, transforms it and stores it contiguously; Decipher
 * takes the same steps backwards. Words are built by shifts, so the result does not depend on the
 * host's byte order.
 */
#include "record_cipher.h"

namespace cipher {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr int kCycles = 32;

std::uint32_t LoadWord(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

void StoreWord(std::uint8_t* p, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(w >> (8 * i));
}

}  // namespace

void TeaEncipher(const Key& key, std::uint32_t v[2]) {
  std::uint32_t v0 = v[0], v1 = v[1], sum = 0;
  const auto& k = key.k;
  for (int i = 0; i < kCycles; ++i) {
    sum += kDelta;
    v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
    v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
  }
  v[0] = v0;
  v[1] = v1;
}

void TeaDecipher(const Key& key, std::uint32_t v[2]) {
  // The sum the last enciphering cycle used, modulo 2^32: 32 * 0x9E3779B9 gives 0xC6EF3720.
  std::uint32_t v0 = v[0], v1 = v[1], sum = kDelta * kCycles;
  const auto& k = key.k;
  for (int i = 0; i < kCycles; ++i) {
    // v1 is undone first, since enciphering computed it from the already updated v0.
    v1 -= ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
    v0 -= ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
    sum -= kDelta;
  }
  v[0] = v0;
  v[1] = v1;
}

void Encipher(const Key& key, std::uint8_t* record) {
  // The copy is needed because storing block 0 overwrites bytes 0-7, while block 1 still has to
  // read bytes 1 and 5.
  Record plain;
  for (std::size_t i = 0; i < kRecordSize; ++i) plain[i] = record[i];
  for (int i = 0; i < 4; ++i) {
    std::uint8_t block[8];
    for (int j = 0; j < 8; ++j) block[j] = plain[i + 4 * j];
    std::uint32_t v[2] = {LoadWord(block), LoadWord(block + 4)};
    TeaEncipher(key, v);
    StoreWord(record + 8 * i, v[0]);
    StoreWord(record + 8 * i + 4, v[1]);
  }
}

void Decipher(const Key& key, std::uint8_t* record) {
  Record plain;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v[2] = {LoadWord(record + 8 * i), LoadWord(record + 8 * i + 4)};
    TeaDecipher(key, v);
    std::uint8_t block[8];
    StoreWord(block, v[0]);
    StoreWord(block + 4, v[1]);
    for (int j = 0; j < 8; ++j) plain[i + 4 * j] = block[j];
  }
  for (std::size_t i = 0; i < kRecordSize; ++i) record[i] = plain[i];
}

}  // namespace cipher
