/*
 * Implements a picture held as one array of ARGB pixels, and turns it into PNG bytes. The drawing
 * calls build on one another: DrawText paints small rectangles, DrawLine becomes a polygon, and
 * rectangles and polygons both end in Blend, which mixes the colour into the pixel already there.
 * Later calls therefore cover or tint earlier ones, so the order of drawing matters. EncodePng
 * reorders the channels and passes the rows to stb_image_write.
 */
#include "trackscope/png_image.h"

#include <algorithm>
#include <cmath>
#include <new>

// The PNG writer's code lives in this file only; its functions stay internal to it, and the
// file variants are left out, as pictures are written through common::WriteFileAtomically.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace trackscope {
namespace {

// 3 x 5 glyphs, one row per 3 bits, top row first.
int Glyph(char c) {
  // Each octal digit is one row: '1' is 026227, so its rows are 010, 110, 010, 010 and 111.
  switch (c) {
    case '0': return 075557;
    case '1': return 026227;
    case '2': return 071747;
    case '3': return 071717;
    case '4': return 055711;
    case '5': return 074717;
    case '6': return 074757;
    case '7': return 071111;
    case '8': return 075757;
    case '9': return 075717;
    case '.': return 000002;
    case '-': return 000700;
    case 'm': return 000775;
    // An unknown character has no bits set, so it leaves a blank cell.
    default: return 0;
  }
}

}  // namespace

Image::Image(int width, int height, Argb background)
    : width_(width), height_(height), pixels_(std::size_t(width) * std::size_t(height), background) {}

void Image::Blend(int x, int y, Argb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::uint32_t alpha = colour >> 24;
  if (alpha == 0xFF) {
    pixels_[Index(x, y)] = colour;
    return;
  }
  const Argb under = pixels_[Index(x, y)];
  // The result is opaque whatever the alpha of the colour laid on top.
  Argb mixed = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t top = (colour >> shift) & 0xFFu, bottom = (under >> shift) & 0xFFu;
    // Adding 127 rounds to the nearest value. White at alpha 0x80 over 0x10 gives (255 * 128 + 16
    // * 127 + 127) / 255 = 136, or 0x88.
    mixed |= ((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
  }
  pixels_[Index(x, y)] = mixed;
}

void Image::FillPolygon(const std::vector<double>& xs, const std::vector<double>& ys, Argb colour) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n < 3) return;
  const double top = *std::min_element(ys.begin(), ys.begin() + std::ptrdiff_t(n));
  const double bottom = *std::max_element(ys.begin(), ys.begin() + std::ptrdiff_t(n));
  if (!std::isfinite(top) || !std::isfinite(bottom) || bottom < 0 || top > height_) return;
  // Clamped as doubles: a far-off corner must not overflow the conversion to int.
  const int y_first = static_cast<int>(std::max(0.0, std::ceil(top - 0.5)));
  // A row counts when its centre, y + 0.5, lies within the polygon's height: from top 1 to bottom
  // 5 these are rows 1 to 4.
  const int y_last = static_cast<int>(std::min(height_ - 1.0, std::floor(bottom - 0.5)));
  std::vector<double> crossings;
  for (int y = y_first; y <= y_last; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      // One end counts as above when it is exactly on the centre line, the other must be below. A
      // corner on that line is thus not counted twice, and a horizontal edge is skipped, so the
      // division cannot be by zero.
      if ((ys[i] <= cy) != (ys[j] <= cy)) {
        crossings.push_back(xs[i] + (cy - ys[i]) / (ys[j] - ys[i]) * (xs[j] - xs[i]));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings pair up as entry and exit, which is the even-odd rule.
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      if (!std::isfinite(crossings[k]) || !std::isfinite(crossings[k + 1])) continue;
      // Crossings at 2 and 6 fill pixels 2 to 5. The limits reach one step past the picture on
      // each side, width_ here and -1 below, so a span wholly outside gives an empty loop.
      const int x_first = static_cast<int>(std::clamp(std::ceil(crossings[k] - 0.5), 0.0, double(width_)));
      const int x_last = static_cast<int>(std::clamp(std::floor(crossings[k + 1] - 0.5), -1.0, width_ - 1.0));
      for (int x = x_first; x <= x_last; ++x) Blend(x, y, colour);
    }
  }
}

void Image::DrawLine(double x0, double y0, double x1, double y1, double width, Argb colour) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  if (!std::isfinite(length)) return;
  // A thin rectangle along the line; a line shorter than a pixel is a square dot.
  const double ux = length > 1e-9 ? (x1 - x0) / length : 1, uy = length > 1e-9 ? (y1 - y0) / length : 0;
  // Lines thinner than one pixel are widened to one, so they do not slip between pixel centres and
  // vanish.
  const double h = std::max(width, 1.0) / 2;
  const double px = -uy * h, py = ux * h;
  // Both ends are extended by half the width, so consecutive segments overlap at their joint. A
  // line from (10, 20) to (30, 20) with width 4 covers x 8 to 32 and y 18 to 22.
  FillPolygon({x0 + px - ux * h, x1 + px + ux * h, x1 - px + ux * h, x0 - px - ux * h},
              {y0 + py - uy * h, y1 + py + uy * h, y1 - py + uy * h, y0 - py - uy * h}, colour);
}

void Image::FillRect(int x0, int y0, int x1, int y1, Argb colour) {
  // The loop limits clip to the picture; a rectangle with its edges reversed draws nothing.
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) Blend(x, y, colour);
  }
}

void Image::DrawText(int x, int y, const std::string& text, int scale, Argb colour) {
  for (const char c : text) {
    const int glyph = Glyph(c);
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 3; ++column) {
        // The top left cell is bit 14 and the bottom right one bit 0.
        if ((glyph >> ((4 - row) * 3 + (2 - column))) & 1) {
          FillRect(x + column * scale, y + row * scale, x + (column + 1) * scale, y + (row + 1) * scale, colour);
        }
      }
    }
    // Three columns and a blank one: at scale 2 each character takes 8 pixels.
    x += 4 * scale;
  }
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(std::size_t(image.height()) * std::size_t(image.width()) * 4);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const Argb p = image.Pixel(x, y);
      // PNG wants red, green, blue, alpha: 0xFF102030 becomes the bytes 10 20 30 FF.
      for (const int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<std::uint8_t>(p >> shift));
    }
  }
  std::vector<std::uint8_t> png;
  // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
  // output vector through context.
  const auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  // The writer fails only when it cannot allocate its buffers.
  if (stbi_write_png_to_func(append, &png, image.width(), image.height(), 4, rgba.data(), 4 * image.width()) == 0) {
    throw std::bad_alloc();
  }
  return png;
}

}  // namespace trackscope
