#include "common/print_line.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace common {

PrintLine& PrintLine::Text(std::string_view text) {
  Append(text.data(), text.size());
  return *this;
}

PrintLine& PrintLine::Fixed(double value, int width, int precision) {
  // Room for the longest double in fixed notation (309 digits) with any precision printf uses here.
  std::array<char, 400> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                 std::chars_format::fixed, precision)
                       .ptr;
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
  std::fwrite(buffer_.data(), 1, size_, stdout);
  size_ = 0;
}

void PrintLine::Append(const char* data, std::size_t n) {
  if (size_ + n > buffer_.size()) {
    // A line longer than the buffer goes out in parts; the bytes are the same.
    Print();
    if (n > buffer_.size()) {
      std::fwrite(data, 1, n, stdout);
      return;
    }
  }
  std::memcpy(buffer_.data() + size_, data, n);
  size_ += n;
}

}  // namespace common
