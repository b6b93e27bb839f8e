/*
 * Tests the byte writer and reader against each other and against byte lists built by hand. The
 * writer is tried in memory, where spare room must never show, and with a sink, where the pieces
 * handed on must add up to the same bytes. The reader is tried at the end of its data, where a
 * failed read must not move the cursor.
 */
#include "common/byte_io.h"

#include <algorithm>
#include <string>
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
  // -2 is 0xFFFFFFFE, so its lowest byte, 0xFE, comes first, right after the four bytes of the
  // patched word.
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
    // 5,000 bytes are written by now, and the 15,000 of the whole loop fit the reservation.
    if (i == 1000) w.Reserve(20000);
    w.PutU32(i);
    w.PutU8(std::uint8_t(i));
    for (int k = 0; k < 4; ++k) expected.push_back(std::uint8_t(i >> (8 * k)));
    expected.push_back(std::uint8_t(i));
    // Looks at i = 0, 997, 1994 and 2991. Each look cuts off the spare room, so the next write has
    // to grow the buffer again.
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

// The same values through sinks of any buffer size arrive as the bytes of a writer in memory,
// in pieces that never exceed the buffer (or the one value that does not fit it).
TEST(ByteIo, StreamingWriterHandsOnTheSameBytes) {
  const std::string long_text(100, 'x');
  const auto write = [&](ByteWriter& w) {
    for (std::uint32_t i = 0; i < 300; ++i) {
      w.PutU32(i * 0x01020304u);
      w.PutU8(std::uint8_t(i));
      if (i % 50 == 0) w.PutString(long_text);
      if (i == 120) w.Reserve(100000);
    }
  };
  ByteWriter memory;
  write(memory);
  // Sizes 0 and 1 cannot hold even a word, so the buffer is widened for it; 7 makes words and
  // pieces of text straddle the buffer's end.
  for (std::size_t buffer : {0, 1, 4, 7, 64, 4096}) {
    std::vector<std::uint8_t> streamed;
    std::size_t largest = 0;
    ByteWriter w(
        [&](std::span<const std::uint8_t> piece) {
          streamed.insert(streamed.end(), piece.begin(), piece.end());
          largest = std::max(largest, piece.size());
          return true;
        },
        buffer);
    write(w);
    EXPECT_EQ(w.size(), memory.size()) << buffer;
    EXPECT_TRUE(w.Flush());
    EXPECT_EQ(streamed, memory.bytes()) << buffer;
    // With size 0 the text is not cut and arrives whole, 100 bytes; with size 1 the largest piece
    // is a 4-byte word.
    EXPECT_LE(largest, buffer == 0 ? long_text.size() : std::max<std::size_t>(buffer, 4)) << buffer;
  }
}

TEST(ByteIo, FailedSinkIsToldNothingMoreAndTheCountGoesOn) {
  int calls = 0;
  ByteWriter w(
      [&](std::span<const std::uint8_t>) {
        ++calls;
        return calls == 1;
      },
      8);
  // The buffer holds two words, so the third write makes the first sink call and the fifth makes
  // the second, which fails. The later writes are dropped but still counted: 10 * 4 = 40.
  for (int i = 0; i < 10; ++i) w.PutU32(std::uint32_t(i));
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(w.Flush());
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(w.size(), 40u);
  ByteWriter memory;
  EXPECT_TRUE(memory.Flush());
}

TEST(ByteIo, ReadsPastTheEndFailAndKeepTheCursor) {
  const std::uint8_t data[] = {1, 2, 3, 0x12, 0x34};
  ByteReader r(data);
  std::uint32_t u = 99;
  std::uint16_t h;
  std::span<const std::uint8_t> s;
  // Leaves two bytes: too few for a word or for three bytes, just enough for the 16-bit read.
  ASSERT_TRUE(r.Skip(3));
  EXPECT_FALSE(r.ReadU32(&u));
  EXPECT_EQ(u, 99u);
  EXPECT_FALSE(r.ReadBytes(3, &s));
  EXPECT_EQ(r.pos(), 3u);
  ASSERT_TRUE(r.ReadU16BigEndian(&h));
  EXPECT_EQ(h, 0x1234);
  EXPECT_FALSE(r.Seek(6));
  // Skip compares with the remaining bytes before adding, so a huge count cannot wrap the position
  // round.
  EXPECT_FALSE(r.Skip(SIZE_MAX));
  EXPECT_TRUE(r.Seek(5));
}

}  // namespace
}  // namespace common
