#pragma once
// C interface of the record cipher, as the heights editor binds it: each operation takes the
// first of eight consecutive 32-bit words of a record buffer (file byte order) and replaces the
// buffer's contents in place. The key comes from the TRACK_CIPHER_KEY setting (default when
// unset). The result is 0 on success and -1 when the key setting is malformed, in which case the
// buffer is left untouched; cipher_key_error() then describes the problem.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t decrypt(uint32_t* record);
int32_t encrypt(uint32_t* record);

// Message for a malformed key setting, or an empty string when the key is usable.
const char* cipher_key_error(void);

#ifdef __cplusplus
}
#endif
