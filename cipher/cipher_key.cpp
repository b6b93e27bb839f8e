/*
 * Turns the textual key setting into four key words, using the default key only when the variable
 * is absent.
 */
#include <cstdlib>

#include "record_cipher.h"

namespace cipher {

std::optional<Key> ParseKey(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  Key key{};
  for (std::size_t i = 0; i < 32; ++i) {
    const char c = text[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') digit = std::uint32_t(c - '0');
    else if (c >= 'a' && c <= 'f') digit = std::uint32_t(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = std::uint32_t(c - 'A' + 10);
    else return std::nullopt;
    // Each word takes eight digits, earlier ones shifted up: 1 then A gives 0x1 << 4 | 0xA = 0x1A.
    key.k[i / 8] = key.k[i / 8] << 4 | digit;
  }
  return key;
}

bool KeyFromEnvironment(Key* key, std::string* err) {
  const char* value = std::getenv(kKeyVariable);
  // A variable that is present but empty does not count as unset: ParseKey rejects its length.
  if (value == nullptr) {
    *key = kDefaultKey;
    return true;
  }
  if (auto parsed = ParseKey(value)) {
    *key = *parsed;
    return true;
  }
  *err = std::string(kKeyVariable) + " must hold exactly 32 hexadecimal digits (the key words k0 k1 k2 k3)";
  return false;
}

}  // namespace cipher
