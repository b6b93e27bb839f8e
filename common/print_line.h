#pragma once
// A console line built from pieces that print exactly as printf's "%W.Pf" and "%d" do.
//
// Some compile messages are printed for every face of every wall; printf spends most of its time
// there on arbitrary-precision arithmetic. std::to_chars gives the same digits (both round the
// exact binary value) several times faster, and an ordinary number of metres is rounded faster
// still in integers, falling back to to_chars wherever that could differ.

#include <array>
#include <cstddef>
#include <string_view>

namespace common {

class PrintLine {
 public:
  PrintLine& Text(std::string_view text);
  // As printf("%*.*f", width, precision, value).
  PrintLine& Fixed(double value, int width, int precision);
  // As printf("%d", value).
  PrintLine& Int(long long value);

  // What has been built and not yet printed.
  std::string_view text() const { return {buffer_.data(), size_}; }
  // Writes the line to the console (common/console_output.h), after whatever printf wrote before.
  void Print();

 private:
  void Append(const char* data, std::size_t n);

  std::array<char, 1024> buffer_{};  // holds any single number printed in full
  std::size_t size_ = 0;
};

}  // namespace common
