#pragma once
// Record cipher of track description files.
//
// A record is 32 bytes: eight little-endian 32-bit words w0..w7. It is enciphered as four
// 64-bit TEA blocks, interleaved so that block i holds byte i of every word: plain byte
// i + 4j is byte j of block i, and enciphered block i is stored at bytes 8i..8i+7. TEA runs
// 32 cycles with delta 0x9E3779B9 on two little-endian halves (bytes 0-3, then 4-7).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cipher {

inline constexpr std::size_t kRecordSize = 32;
using Record = std::array<std::uint8_t, kRecordSize>;

// The 128-bit key, words k0..k3.
struct Key {
  std::array<std::uint32_t, 4> k;
  bool operator==(const Key&) const = default;
};

// Name of the environment variable that holds the key as 32 hexadecimal digits: k0, k1, k2,
// k3 in that order, each as 8 digits, most significant first.
inline constexpr const char* kKeyVariable = "TRACK_CIPHER_KEY";

// Key used when the variable is unset (the digits of pi after the point).
inline constexpr Key kDefaultKey = {{0x243F6A88u, 0x85A308D3u, 0x13198A2Eu, 0x03707344u}};

// Parses exactly 32 hexadecimal digits (either case); nullopt for anything else.
std::optional<Key> ParseKey(std::string_view text);

// Reads the key setting. Unset: the default key. Malformed: false, with a message naming the
// variable in *err.
bool KeyFromEnvironment(Key* key, std::string* err);

// The TEA block operations on one 64-bit block given as two words.
void TeaEncipher(const Key& key, std::uint32_t v[2]);
void TeaDecipher(const Key& key, std::uint32_t v[2]);

// In-place record operations.
void Encipher(const Key& key, std::uint8_t* record);
void Decipher(const Key& key, std::uint8_t* record);

inline Record Encipher(const Key& key, Record r) { Encipher(key, r.data()); return r; }
inline Record Decipher(const Key& key, Record r) { Decipher(key, r.data()); return r; }

}  // namespace cipher
