#pragma once
// What the tests of the text form share: the lines two texts differ in.

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace tracktext::testing {

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of `b` that are not in `a` ("+line") and those of `a` not in `b` ("-line"), in the
// order of a longest common subsequence walk: each run of removed lines before the added ones.
inline std::vector<std::string> LineDiff(const std::string& a, const std::string& b) {
  const std::vector<std::string> x = LinesOf(a), y = LinesOf(b);
  std::vector<std::vector<int>> common(x.size() + 1, std::vector<int>(y.size() + 1, 0));
  for (std::size_t i = x.size(); i-- > 0;) {
    for (std::size_t j = y.size(); j-- > 0;) {
      common[i][j] = x[i] == y[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    }
  }
  std::vector<std::string> diff;
  std::size_t i = 0, j = 0;
  while (i < x.size() || j < y.size()) {
    if (i < x.size() && j < y.size() && x[i] == y[j]) {
      ++i, ++j;
    } else if (j == y.size() || (i < x.size() && common[i + 1][j] >= common[i][j + 1])) {
      diff.push_back("-" + x[i++]);
    } else {
      diff.push_back("+" + y[j++]);
    }
  }
  return diff;
}

}  // namespace tracktext::testing
