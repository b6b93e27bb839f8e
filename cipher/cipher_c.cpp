/*
 * Exposes the record cipher as C functions; both operations go through Apply with a different
 * cipher function and share one key setting.
 */
#include "cipher.h"

#include <cstring>

#include "record_cipher.h"

namespace {

// The setting is read once, when the library is first used.
struct KeySetting {
  cipher::Key key{};
  bool ok = false;
  std::string error;
  KeySetting() { ok = cipher::KeyFromEnvironment(&key, &error); }
};

const KeySetting& Setting() {
  // Being a static local, it is initialised once even under concurrent first calls, and its error
  // text outlives the pointer cipher_key_error hands out.
  static const KeySetting setting;
  return setting;
}

template <void (*Op)(const cipher::Key&, std::uint8_t*)>
int32_t Apply(uint32_t* record) {
  const KeySetting& s = Setting();
  if (!s.ok) return -1;
  std::uint8_t bytes[cipher::kRecordSize];
  std::memcpy(bytes, record, sizeof bytes);
  Op(s.key, bytes);
  std::memcpy(record, bytes, sizeof bytes);
  return 0;
}

}  // namespace

extern "C" int32_t decrypt(uint32_t* record) { return Apply<cipher::Decipher>(record); }
extern "C" int32_t encrypt(uint32_t* record) { return Apply<cipher::Encipher>(record); }
extern "C" const char* cipher_key_error(void) { return Setting().error.c_str(); }
