#pragma once
// A small RGBA picture with the drawing the plan needs (filled polygons, lines, rectangles,
// digits), and its PNG encoding.

#include <cstdint>
#include <string>
#include <vector>

namespace trackscope {

// A colour as the object files keep it: 0xAARRGGBB.
using Argb = std::uint32_t;

class Image {
 public:
  Image(int width, int height, Argb background);

  int width() const { return width_; }
  int height() const { return height_; }
  Argb Pixel(int x, int y) const { return pixels_[Index(x, y)]; }

  // Blends the colour over the pixel by its alpha; points outside the picture are ignored.
  void Blend(int x, int y, Argb colour);
  // Fills the pixels whose centres lie inside the polygon (even-odd rule). Coordinates are in
  // pixels, x to the right and y down.
  void FillPolygon(const std::vector<double>& xs, const std::vector<double>& ys, Argb colour);
  // A line `width` pixels wide.
  void DrawLine(double x0, double y0, double x1, double y1, double width, Argb colour);
  void FillRect(int x0, int y0, int x1, int y1, Argb colour);  // x1, y1 excluded
  // Digits, '.', '-' and 'm' in a 3 x 5 cell font, each cell `scale` pixels.
  void DrawText(int x, int y, const std::string& text, int scale, Argb colour);

 private:
  std::size_t Index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
  int width_;
  int height_;
  std::vector<Argb> pixels_;
};

// The picture as a PNG file of 8-bit RGBA pixels, written by stb_image_write; the same picture
// always gives the same bytes. Throws std::bad_alloc when the encoder cannot get its memory.
std::vector<std::uint8_t> EncodePng(const Image& image);

}  // namespace trackscope
