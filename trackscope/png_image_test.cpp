#include "trackscope/png_image.h"

#include <gtest/gtest.h>

// The reader for the tests only: its code lives in this file, for pictures in memory.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace trackscope {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The pixels of a PNG file as 0xAARRGGBB, read by stb_image; empty when it cannot be read.
std::vector<Argb> Decode(const Bytes& png, int* width, int* height) {
  int channels = 0;
  stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), width, height, &channels, 4);
  if (rgba == nullptr) return {};
  std::vector<Argb> pixels(std::size_t(*width) * std::size_t(*height));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const stbi_uc* p = rgba + 4 * i;
    pixels[i] = Argb(p[3]) << 24 | Argb(p[0]) << 16 | Argb(p[1]) << 8 | p[2];
  }
  stbi_image_free(rgba);
  return pixels;
}

TEST(Png, FileHoldsThePixelsOfThePicture) {
  // Flat areas, a gradient and a half-transparent corner, so that the rows need different filters.
  Image image(37, 23, 0xFF102030);
  image.Blend(1, 1, 0x80FFFFFF);
  EXPECT_EQ(image.Pixel(1, 1), 0xFF889098u);  // half of the way to white
  for (int x = 0; x < 37; ++x) image.FillRect(x, 10, x + 1, 15, 0xFF000000u | Argb(x * 7) << 16 | Argb(255 - x));
  image.FillRect(30, 18, 37, 23, 0x40C0FFEE);
  image.FillRect(0, 20, 3, 23, 0x00000000);
  const Bytes png = EncodePng(image);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  int width = 0, height = 0;
  const std::vector<Argb> pixels = Decode(png, &width, &height);
  ASSERT_EQ(width, 37);
  ASSERT_EQ(height, 23);
  ASSERT_EQ(pixels.size(), 37u * 23u);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ASSERT_EQ(pixels[std::size_t(y * width + x)], image.Pixel(x, y)) << x << ", " << y;
  }
  EXPECT_EQ(EncodePng(image), png);  // the same picture, the same bytes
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
