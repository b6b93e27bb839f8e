#include "trackscope/png_image.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace trackscope {
namespace {

// Writes bits least significant first, as deflate packs them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>* out) : out_(out) {}
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
  }
  // Huffman codes go most significant bit first.
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  void Flush() {
    if (used_ > 0) out_->push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(std::uint32_t b) {
    current_ = static_cast<std::uint8_t>(current_ | (b << used_));
    if (++used_ == 8) Flush();
  }
  std::vector<std::uint8_t>* out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of deflate.
void Literal(BitWriter& w, int symbol) {
  if (symbol < 144) w.Code(std::uint32_t(0x30 + symbol), 8);
  else if (symbol < 256) w.Code(std::uint32_t(0x190 + symbol - 144), 9);
  else if (symbol < 280) w.Code(std::uint32_t(symbol - 256), 7);
  else w.Code(std::uint32_t(0xC0 + symbol - 280), 8);
}

constexpr std::array<int, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

void Match(BitWriter& w, int length, int distance_code) {
  int i = 28;
  while (kLengthBase[std::size_t(i)] > length) --i;
  Literal(w, 257 + i);
  w.Bits(std::uint32_t(length - kLengthBase[std::size_t(i)]), kLengthExtra[std::size_t(i)]);
  w.Code(std::uint32_t(distance_code), 5);  // distances 1 to 4 have codes 0 to 3, no extra bits
}

void PutU32BigEndian(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<std::uint8_t>(v >> shift));
}

void Chunk(std::vector<std::uint8_t>* png, const char* type, const std::vector<std::uint8_t>& data) {
  PutU32BigEndian(png, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = png->size();
  png->insert(png->end(), type, type + 4);
  png->insert(png->end(), data.begin(), data.end());
  PutU32BigEndian(png, Crc32(png->data() + start, png->size() - start));
}

// 3 x 5 glyphs, one row per 3 bits, top row first.
int Glyph(char c) {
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
    default: return 0;
  }
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out = {0x78, 0x01};
  BitWriter w(&out);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed Huffman codes
  // Matches only at distances 1 to 4: a repeated byte or a repeated RGBA pixel.
  std::size_t i = 0;
  while (i < data.size()) {
    int best_length = 0, best_distance = 0;
    for (int distance = 1; distance <= 4 && std::size_t(distance) <= i; distance += 3) {
      int length = 0;
      while (length < 258 && i + std::size_t(length) < data.size() &&
             data[i + std::size_t(length)] == data[i + std::size_t(length) - std::size_t(distance)]) {
        ++length;
      }
      if (length > best_length) {
        best_length = length;
        best_distance = distance;
      }
    }
    if (best_length >= 3) {
      Match(w, best_length, best_distance - 1);
      i += std::size_t(best_length);
    } else {
      Literal(w, data[i]);
      ++i;
    }
  }
  Literal(w, 256);
  w.Flush();
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32BigEndian(&out, (b << 16) | a);
  return out;
}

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
  Argb mixed = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t top = (colour >> shift) & 0xFFu, bottom = (under >> shift) & 0xFFu;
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
  const int y_last = static_cast<int>(std::min(height_ - 1.0, std::floor(bottom - 0.5)));
  std::vector<double> crossings;
  for (int y = y_first; y <= y_last; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      if ((ys[i] <= cy) != (ys[j] <= cy)) {
        crossings.push_back(xs[i] + (cy - ys[i]) / (ys[j] - ys[i]) * (xs[j] - xs[i]));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      if (!std::isfinite(crossings[k]) || !std::isfinite(crossings[k + 1])) continue;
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
  const double h = std::max(width, 1.0) / 2;
  const double px = -uy * h, py = ux * h;
  FillPolygon({x0 + px - ux * h, x1 + px + ux * h, x1 - px + ux * h, x0 - px - ux * h},
              {y0 + py - uy * h, y1 + py + uy * h, y1 - py + uy * h, y0 - py - uy * h}, colour);
}

void Image::FillRect(int x0, int y0, int x1, int y1, Argb colour) {
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) Blend(x, y, colour);
  }
}

void Image::DrawText(int x, int y, const std::string& text, int scale, Argb colour) {
  for (const char c : text) {
    const int glyph = Glyph(c);
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 3; ++column) {
        if ((glyph >> ((4 - row) * 3 + (2 - column))) & 1) {
          FillRect(x + column * scale, y + row * scale, x + (column + 1) * scale, y + (row + 1) * scale, colour);
        }
      }
    }
    x += 4 * scale;
  }
}

std::vector<std::uint8_t> EncodePng(const Image& image) {
  std::vector<std::uint8_t> raw;
  raw.reserve(std::size_t(image.height()) * (1 + 4 * std::size_t(image.width())));
  for (int y = 0; y < image.height(); ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < image.width(); ++x) {
      const Argb p = image.Pixel(x, y);
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
      raw.push_back(static_cast<std::uint8_t>(p >> 24));
    }
  }
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutU32BigEndian(&header, static_cast<std::uint32_t>(image.width()));
  PutU32BigEndian(&header, static_cast<std::uint32_t>(image.height()));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  Chunk(&png, "IHDR", header);
  Chunk(&png, "IDAT", ZlibCompress(raw));
  Chunk(&png, "IEND", {});
  return png;
}

}  // namespace trackscope
