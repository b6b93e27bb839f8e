#include "common/byte_io.h"

#include <vector>

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(ByteIo, WriteThenReadRoundTrips) {
  ByteWriter w;
  w.PutU32(0x11223344u);
  w.PutI32(-2);
  w.PutF32(0.1);
  w.PutU16(0xBEEF);
  w.PutString("GTRK");
  w.PatchU32(0, 7);
  EXPECT_EQ(w.bytes()[4], 0xFE);
  ByteReader r(w.bytes());
  std::uint32_t u;
  std::int32_t i;
  float f;
  std::uint16_t h;
  std::span<const std::uint8_t> s;
  ASSERT_TRUE(r.ReadU32(&u) && r.ReadI32(&i) && r.ReadF32(&f) && r.ReadU16(&h) && r.ReadBytes(4, &s));
  EXPECT_EQ(u, 7u);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(h, 0xBEEF);
  EXPECT_EQ(std::string(s.begin(), s.end()), "GTRK");
  EXPECT_EQ(r.remaining(), 0u);
}

// The writer keeps room past the written end; whatever is looked at holds exactly the bytes
// written, across growth, reservations, looks between writes and handing the bytes over.
TEST(ByteIo, WriterShowsExactlyTheBytesWritten) {
  ByteWriter w;
  std::vector<std::uint8_t> expected;
  for (std::uint32_t i = 0; i < 3000; ++i) {
    if (i == 1000) w.Reserve(20000);
    w.PutU32(i);
    w.PutU8(std::uint8_t(i));
    for (int k = 0; k < 4; ++k) expected.push_back(std::uint8_t(i >> (8 * k)));
    expected.push_back(std::uint8_t(i));
    if (i % 997 == 0) {
      ASSERT_EQ(w.bytes(), expected) << i;
    }
  }
  EXPECT_EQ(w.size(), expected.size());
  EXPECT_EQ(w.bytes(), expected);
  w.PutString("");
  w.PutBytes({});
  EXPECT_EQ(w.Take(), expected);
  EXPECT_EQ(w.size(), 0u);
  EXPECT_TRUE(w.bytes().empty());
  w.PutU16(0x0102);
  EXPECT_EQ(w.bytes(), (std::vector<std::uint8_t>{2, 1}));
}

TEST(ByteIo, ReadsPastTheEndFailAndKeepTheCursor) {
  const std::uint8_t data[] = {1, 2, 3, 0x12, 0x34};
  ByteReader r(data);
  std::uint32_t u = 99;
  std::uint16_t h;
  std::span<const std::uint8_t> s;
  ASSERT_TRUE(r.Skip(3));
  EXPECT_FALSE(r.ReadU32(&u));
  EXPECT_EQ(u, 99u);
  EXPECT_FALSE(r.ReadBytes(3, &s));
  EXPECT_EQ(r.pos(), 3u);
  ASSERT_TRUE(r.ReadU16BigEndian(&h));
  EXPECT_EQ(h, 0x1234);
  EXPECT_FALSE(r.Seek(6));
  EXPECT_FALSE(r.Skip(SIZE_MAX));
  EXPECT_TRUE(r.Seek(5));
}

}  // namespace
}  // namespace common
