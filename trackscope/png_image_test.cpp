#include "trackscope/png_image.h"

#include <cstring>
#include <stdexcept>

#include <gtest/gtest.h>

namespace trackscope {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Inflates a zlib stream of fixed-Huffman blocks, the only kind the encoder writes.
class Inflater {
 public:
  explicit Inflater(const Bytes& z) : z_(z), pos_(16) {}  // bits: past the two header bytes

  Bytes Run() {
    Bytes out;
    bool last = false;
    while (!last) {
      last = Bits(1) == 1;
      if (Bits(2) != 1) throw std::runtime_error("not a fixed-Huffman block");
      for (;;) {
        const int symbol = Symbol();
        if (symbol < 256) {
          out.push_back(static_cast<std::uint8_t>(symbol));
        } else if (symbol == 256) {
          break;
        } else {
          static const int base[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27,
                                     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
          static const int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
          const int i = symbol - 257;
          const int length = base[i] + static_cast<int>(Bits(extra[i]));
          const int code = static_cast<int>(Code(5));
          if (code > 3) throw std::runtime_error("unexpected distance code");
          const std::size_t distance = std::size_t(code) + 1;
          for (int k = 0; k < length; ++k) out.push_back(out.at(out.size() - distance));
        }
      }
    }
    return out;
  }

 private:
  std::uint32_t Bit() {
    const std::size_t byte = pos_ / 8;
    if (byte >= z_.size()) throw std::runtime_error("past the end");
    const std::uint32_t b = (z_[byte] >> (pos_ % 8)) & 1u;
    ++pos_;
    return b;
  }
  std::uint32_t Bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= Bit() << i;
    return v;
  }
  std::uint32_t Code(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | Bit();
    return v;
  }
  int Symbol() {
    std::uint32_t c = Code(7);
    if (c <= 23) return 256 + static_cast<int>(c);
    c = (c << 1) | Bit();
    if (c >= 0x30 && c <= 0xBF) return static_cast<int>(c - 0x30);
    if (c >= 0xC0 && c <= 0xC7) return 280 + static_cast<int>(c - 0xC0);
    c = (c << 1) | Bit();
    return 144 + static_cast<int>(c - 0x190);
  }
  const Bytes& z_;
  std::size_t pos_;
};

TEST(Png, ZlibStreamInflatesToTheData) {
  Bytes data;
  for (int i = 0; i < 5000; ++i) data.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? i * 31 : 200));
  data.insert(data.end(), 1000, 0x42);
  for (const Bytes& d : {data, Bytes{}, Bytes{1, 2}}) {
    const Bytes z = ZlibCompress(d);
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
    EXPECT_EQ(Inflater(z).Run(), d);
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : d) {
      a = (a + byte) % 65521;
      b = (b + a) % 65521;
    }
    const std::uint32_t adler = std::uint32_t(z[z.size() - 4]) << 24 | std::uint32_t(z[z.size() - 3]) << 16 |
                                std::uint32_t(z[z.size() - 2]) << 8 | z[z.size() - 1];
    EXPECT_EQ(adler, (b << 16) | a);
  }
  EXPECT_LT(ZlibCompress(Bytes(100000, 7)).size(), 2000u);
}

TEST(Png, FileHoldsTheRowsOfThePicture) {
  Image image(3, 2, 0xFF102030);
  image.Blend(1, 1, 0x80FFFFFF);
  EXPECT_EQ(image.Pixel(1, 1), 0xFF889098u);  // half of the way to white
  const Bytes png = EncodePng(image);
  ASSERT_GT(png.size(), 8u + 25 + 12);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  EXPECT_EQ(Bytes(png.begin() + 12, png.begin() + 16), (Bytes{'I', 'H', 'D', 'R'}));
  EXPECT_EQ(png[16 + 3], 3);  // width
  EXPECT_EQ(png[20 + 3], 2);  // height
  EXPECT_EQ(Bytes(png.end() - 12, png.end()), (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  const std::size_t idat = 8 + 25;
  const std::size_t length = std::size_t(png[idat + 2]) << 8 | png[idat + 3];
  const Bytes rows = Inflater(Bytes(png.begin() + idat + 8, png.begin() + std::ptrdiff_t(idat + 8 + length))).Run();
  ASSERT_EQ(rows.size(), 2u * (1 + 3 * 4));
  EXPECT_EQ(Bytes(rows.begin(), rows.begin() + 5), (Bytes{0, 0x10, 0x20, 0x30, 0xFF}));
  EXPECT_EQ(Bytes(rows.begin() + 13 + 5, rows.begin() + 13 + 9), (Bytes{0x88, 0x90, 0x98, 0xFF}));
  EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>("123456789"), 9), 0xCBF43926u);
}

TEST(Png, FillsPixelCentresInsideThePolygon) {
  Image image(10, 10, 0xFF000000);
  image.FillPolygon({2, 6, 6, 2}, {1, 1, 5, 5}, 0xFFFFFFFF);
  EXPECT_EQ(image.Pixel(2, 1), 0xFFFFFFFFu);
  EXPECT_EQ(image.Pixel(5, 4), 0xFFFFFFFFu);
  EXPECT_EQ(image.Pixel(6, 4), 0xFF000000u);
  EXPECT_EQ(image.Pixel(2, 5), 0xFF000000u);
  image.FillPolygon({-100, 100, 0}, {-100, -100, 1e300}, 0xFF00FF00);  // clipped, no overflow
  EXPECT_EQ(image.Pixel(0, 0), 0xFF00FF00u);
}

}  // namespace
}  // namespace trackscope
