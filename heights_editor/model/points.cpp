#include "model/points.h"

#include <algorithm>
#include <cstdint>

#include "common/file_io.h"
#include "model/numbers.h"

namespace elevo {
namespace {

// Far above any survey (a few thousand lines).
constexpr std::size_t kMaxPointsFileSize = std::size_t(64) << 20;

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// Index after the line end at i: CR LF counts as one line end, and so does a lone CR or LF.
std::size_t AfterLineEnd(std::string_view text, std::size_t i) {
  return (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? i + 2 : i + 1;
}

// Reads line 1 into PairCol (before the column count is known); returns where line 2 starts.
std::size_t ReadAssignments(std::string_view text, Points* points) {
  std::string field;
  std::size_t trace = 0;
  const auto store = [&] {
    if (trace < points->PairCol.size()) {
      points->PairCol[trace] = ToWord(Nearest(2 * LeadingNumber(field))).value_or(-2);
    }
    ++trace;
    field.clear();
  };
  std::size_t i = 0;
  for (; i < text.size() && !LineEnd(text[i]); ++i) {
    if (text[i] == ';') {
      store();
    } else if (text[i] != ' ') {
      field += text[i];
    }
  }
  store();
  return i < text.size() ? AfterLineEnd(text, i) : i;
}

// Parses the data lines into the pairs that some trace uses.
void ReadDataLines(std::string_view text, Points* points) {
  const int paired_columns = points->column_count / 2 * 2;
  std::string field;
  int c = 0;
  const auto store = [&] {
    const double value = LeadingNumber(field);
    field.clear();
    if (c >= paired_columns) return;  // a value in an unpaired column
    const auto it = points->pairs.find(c / 2 * 2);
    if (it == points->pairs.end()) return;
    PointPair& pair = it->second;
    const std::size_t row = static_cast<std::size_t>(pair.count);
    if (pair.position.size() <= row) {
      pair.position.resize(row + 1, 0);
      pair.height.resize(row + 1, 0);
    }
    (c % 2 == 0 ? pair.position : pair.height)[row] = value;
    // A point at distance 0 with height 0 is padding: the next line overwrites its row.
    if (c % 2 == 1 && (pair.position[row] != 0 || pair.height[row] != 0)) ++pair.count;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (ch == ';') {
      store();
      ++c;
      ++i;
    } else if (LineEnd(ch)) {
      store();
      c = 0;
      i = AfterLineEnd(text, i);
    } else {
      if (ch != ' ') field += ch == ',' ? '.' : ch;
      ++i;
    }
  }
  if (c > 0 || !field.empty()) store();  // the last line without its line end
}

}  // namespace

const PointPair* Points::Pair(int col) const {
  const auto it = pairs.find(col);
  return it == pairs.end() ? nullptr : &it->second;
}

int Points::PointCount(int col) const {
  const PointPair* pair = Pair(col);
  return pair == nullptr ? 0 : pair->count;
}

Points LoadPoints(const std::string& path, std::string* warning) {
  std::vector<std::uint8_t> bytes;
  std::string err;
  if (!common::ReadWholeFile(path, &bytes, &err, kMaxPointsFileSize)) bytes.clear();
  return ParsePoints(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, warning);
}

Points ParsePoints(std::string_view text, const std::string& name, std::string* warning) {
  warning->clear();
  Points points;
  if (text.empty()) return points;

  const std::size_t data_start = ReadAssignments(text, &points);
  if (data_start < text.size()) {
    const std::string_view line2 = text.substr(data_start, text.find_first_of("\r\n", data_start) - data_start);
    points.column_count = static_cast<int>(std::count(line2.begin(), line2.end(), ';')) + 1;
    if (points.column_count % 2 != 0) {
      *warning = "The points file '" + name + "' has " + std::to_string(points.column_count) +
                 " columns, an odd number: the last column has no partner and is ignored.";
    }
  }
  // Only pairs the file holds can be assigned; any other assignment means no pair.
  const int pair_count = points.column_count / 2;
  for (int& col : points.PairCol) {
    if (col < 0 || col % 2 != 0 || col / 2 >= pair_count) {
      col = -2;
    } else {
      points.pairs[col];
    }
  }
  ReadDataLines(text.substr(data_start), &points);
  return points;
}

void ConvertPositions(Points& points, const Track& track) {
  for (auto& [col, pair] : points.pairs) {
    const std::size_t n = static_cast<std::size_t>(pair.count);
    if (n == 0) continue;
    pair.position.resize(n + 1);
    pair.height.resize(n + 1);
    int s = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const double d = pair.position[j];
      while (s < track.ns - 1 && d > track.sections[s + 1].start) ++s;
      const double length = track.sections[s].length * kUnit;
      pair.position[j] = s + (length != 0 ? (d - track.sections[s].start) / length : 0);
    }
    // The closing point carries the profile across the start line.
    pair.position[n] = pair.position[0] + track.ns;
    pair.height[n] = pair.height[0];
  }
}

std::optional<double> PointDistance(const Points& points, const Track& track, int col, int j) {
  const PointPair* pair = points.Pair(col);
  if (pair == nullptr || pair->count == 0) return std::nullopt;
  const int n = pair->count;
  const double p = pair->position[static_cast<std::size_t>(((j % n) + n) % n)];
  // Positions before section 0 or beyond the last section's end lie in those sections with a
  // fraction outside 0..1.
  const int i = static_cast<int>(std::clamp(Int(p), 0.0, static_cast<double>(track.ns - 1)));
  double d = track.sections[i].start + kUnit * track.sections[i].length * (p - i);
  const SectionEntry& last = track.sections[track.ns - 1];
  const double total = last.start + kUnit * last.length;
  if (j >= n) d += total;
  if (j < 0) d -= total;
  return d;
}

}  // namespace elevo
