#include "common/print_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/console_output.h"

namespace common {
namespace {

// value·10^precision rounded to the nearest integer, as to_chars and printf round it, written with
// the point put back; or nullptr, leaving the number to to_chars. The product computed in double
// may be off the exact one, but rounding to nearest keeps order and every half below 2^52 is a
// double, so the computed product lies on the same side of each half as the exact one, or on it:
// only a product that comes out exactly on a half (a tie, or nearly one) needs the exact digits.
char* FixedByIntegers(char* out, double value, int precision) {
  static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (precision < 0 || precision > 9) return nullptr;
  const double magnitude = std::fabs(value);
  const double scaled = magnitude * kPowers[precision];
  if (!(scaled < 0x1p52)) return nullptr;  // also a NaN or an infinity
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;  // exact below 2^52
  if (fraction == 0.5) return nullptr;
  auto n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);

  // Digits from the last: the decimals, the point, then at least one whole digit.
  char digits[32];
  char* p = digits + sizeof digits;
  for (int i = 0; i < precision; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
  if (precision > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  if (std::signbit(value)) *--p = '-';
  const auto length = static_cast<std::size_t>(digits + sizeof digits - p);
  std::memcpy(out, p, length);
  return out + length;
}

}  // namespace

PrintLine& PrintLine::Text(std::string_view text) {
  Append(text.data(), text.size());
  return *this;
}

PrintLine& PrintLine::Fixed(double value, int width, int precision) {
  // Room for the longest double in fixed notation (309 digits) with any precision printf uses here.
  std::array<char, 400> digits;
  char* end = FixedByIntegers(digits.data(), value, precision);
  if (end == nullptr) {
    end = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, precision)
              .ptr;
  }
  const auto n = static_cast<std::size_t>(end - digits.data());
  for (std::size_t pad = n; pad < static_cast<std::size_t>(width); ++pad) Append(" ", 1);
  Append(digits.data(), n);
  return *this;
}

PrintLine& PrintLine::Int(long long value) {
  std::array<char, 24> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  Append(digits.data(), static_cast<std::size_t>(end - digits.data()));
  return *this;
}

void PrintLine::Print() {
  ConsoleWrite({buffer_.data(), size_});
  size_ = 0;
}

void PrintLine::Append(const char* data, std::size_t n) {
  if (size_ + n > buffer_.size()) {
    // A line longer than the buffer goes out in parts; the bytes are the same.
    Print();
    if (n > buffer_.size()) {
      ConsoleWrite({data, n});
      return;
    }
  }
  std::memcpy(buffer_.data() + size_, data, n);
  size_ += n;
}

}  // namespace common
