/*
 * Checks the cipher from the inside out: the TEA block operations, the byte interleaving of
 * records, the parsing of the key setting and finally the C interface. The record tests share one
 * sample record and mostly use the default key. The tests of the setting change the process
 * environment, so each puts the variable into the state it needs first.
 */
#include "record_cipher.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "cipher.h"
#include "common/test_process.h"

namespace {

using cipher::Key;
using cipher::Record;

// A fixed answer pins the cycle count, the delta and the shifts; a round trip alone would miss a
// mistake made alike in both directions.
TEST(Tea, KnownAnswerForZeroKeyAndBlock) {
  std::uint32_t v[2] = {0, 0};
  cipher::TeaEncipher(Key{{0, 0, 0, 0}}, v);
  EXPECT_EQ(v[0], 0x41EA3A0Au);
  EXPECT_EQ(v[1], 0x94BAA940u);
  cipher::TeaDecipher(Key{{0, 0, 0, 0}}, v);
  EXPECT_EQ(v[0], 0u);
  EXPECT_EQ(v[1], 0u);
}

Record Sample() {
  Record r;
  // The bytes run 3, 10, 17 up to 220 without wrapping, all different, so a misplaced byte shows
  // in a comparison.
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = std::uint8_t(i * 7 + 3);
  return r;
}

TEST(RecordCipher, DecipherUndoesEncipher) {
  const Record plain = Sample();
  const Record enc = cipher::Encipher(cipher::kDefaultKey, plain);
  EXPECT_NE(enc, plain);
  EXPECT_EQ(cipher::Decipher(cipher::kDefaultKey, enc), plain);
  // Another key does not give the plain record back.
  EXPECT_NE(cipher::Decipher(Key{{1, 2, 3, 4}}, enc), plain);
}

TEST(RecordCipher, BlockIHoldsByteIOfEveryWord) {
  const Record plain = Sample();
  const Record enc = cipher::Encipher(cipher::kDefaultKey, plain);
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v[2] = {0, 0};
    // Gathers the block separately from the code under test: for i = 1, j = 5, plain byte 21 goes
    // to bits 8-15 of v[1].
    for (int j = 0; j < 8; ++j) v[j / 4] |= std::uint32_t(plain[i + 4 * j]) << (8 * (j % 4));
    cipher::TeaEncipher(cipher::kDefaultKey, v);
    for (int b = 0; b < 8; ++b)
      EXPECT_EQ(enc[8 * i + b], std::uint8_t(v[b / 4] >> (8 * (b % 4)))) << "block " << i;
  }
}

TEST(RecordCipher, ChangingOneWordChangesAllFourBlocks) {
  Record plain = Sample();
  const Record before = cipher::Encipher(cipher::kDefaultKey, plain);
  // Bytes 12 to 15 belong to blocks 0 to 3, one each, so every block gets one flipped bit and, TEA
  // being reversible, must encipher differently.
  plain[12] ^= 0x01;  // word 3, byte 0
  plain[15] ^= 0x80;  // word 3, byte 3
  plain[13] ^= 0x10;
  plain[14] ^= 0x10;
  const Record after = cipher::Encipher(cipher::kDefaultKey, plain);
  for (int i = 0; i < 4; ++i) {
    bool differs = false;
    for (int b = 0; b < 8; ++b) differs |= before[8 * i + b] != after[8 * i + b];
    EXPECT_TRUE(differs) << "block " << i;
  }
}

TEST(CipherKey, Parse) {
  EXPECT_EQ(cipher::ParseKey("243F6A8885a308d313198A2E03707344"), cipher::kDefaultKey);
  // In turn: empty, 31 digits, 33 digits, a letter past F and a leading space. The last two have
  // the right length and so reach the digit check.
  for (const char* bad : {"", "243F6A8885A308D313198A2E0370734", "243F6A8885A308D313198A2E037073445",
                          "243F6A8885A308D313198A2E0370734G", " 43F6A8885A308D313198A2E03707344"})
    EXPECT_FALSE(cipher::ParseKey(bad).has_value()) << bad;
}

TEST(CipherKey, EnvironmentSetting) {
  Key key{};
  std::string err;
  common::testing::SetEnvironmentValue(cipher::kKeyVariable, nullptr);
  ASSERT_TRUE(cipher::KeyFromEnvironment(&key, &err));
  EXPECT_EQ(key, cipher::kDefaultKey);
  common::testing::SetEnvironmentValue(cipher::kKeyVariable, "00000001000000020000000300000004");
  ASSERT_TRUE(cipher::KeyFromEnvironment(&key, &err));
  EXPECT_EQ(key, (Key{{1, 2, 3, 4}}));
  common::testing::SetEnvironmentValue(cipher::kKeyVariable, "xyz");
  EXPECT_FALSE(cipher::KeyFromEnvironment(&key, &err));
  EXPECT_NE(err.find("TRACK_CIPHER_KEY"), std::string::npos);
  common::testing::SetEnvironmentValue(cipher::kKeyVariable, nullptr);
}

TEST(CipherCInterface, MatchesRecordCipherWithDefaultKey) {
  // Has to come before the first C call in the process, because the library keeps the setting it
  // read then.
  common::testing::SetEnvironmentValue(cipher::kKeyVariable, nullptr);
  const Record plain = Sample();
  std::uint32_t words[8];
  std::memcpy(words, plain.data(), sizeof words);
  ASSERT_EQ(encrypt(words), 0);
  Record enc;
  std::memcpy(enc.data(), words, sizeof words);
  EXPECT_EQ(enc, cipher::Encipher(cipher::kDefaultKey, plain));
  ASSERT_EQ(decrypt(words), 0);
  EXPECT_EQ(std::memcmp(words, plain.data(), sizeof words), 0);
  EXPECT_STREQ(cipher_key_error(), "");
}

}  // namespace
