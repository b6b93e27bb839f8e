#pragma once
// The points file: surveyed base points, heights at distances along the track, in column pairs
// assigned to traces.
//
// Text, read byte by byte. Line 1 assigns pairs to traces: field k (";"-separated, k = 1..16)
// is the pair index of trace k, -1 or a missing field for none. Each further line holds one
// point of every pair: field 2p is a distance (metres along the centre line from the start of
// section 0), field 2p + 1 a height (metres). Spaces are ignored and "," reads as "."; a field's
// value is its leading number, 0 when empty. Line 2 fixes the number of columns. A point whose
// distance and height are both 0 is padding and is dropped. Lines end with CR LF (a lone CR or
// LF is taken as a line end too).

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/track_model.h"

namespace elevo {

// The points of one pair. Rows 0..count-1 are the points in file order. After ConvertPositions
// position holds section.fraction values (12.25: a quarter into section 12) and row count holds
// a closing point one lap after point 0 with the same height.
struct PointPair {
  int count = 0;
  std::vector<double> position;  // distance in metres, then section.fraction
  std::vector<double> height;    // metres
};

struct Points {
  // First column (twice the pair index) of the pair of trace t at PairCol[t - 1]; -2 for none.
  std::array<int, kMaxTraces> PairCol;
  int column_count = 0;
  // The pairs assigned to some trace, by first column; pairs no trace uses are not kept.
  std::map<int, PointPair> pairs;

  Points() { PairCol.fill(-2); }
  // The pair whose first column is col, or nullptr.
  const PointPair* Pair(int col) const;
  int PointCount(int col) const;
};

// Reads the points file. A missing or empty file gives no points. *warning is set to a text for
// the user when the file's column count is odd (the last column is then ignored), else cleared.
Points LoadPoints(const std::string& path, std::string* warning);

// Reads the text of a points file; name is the file named in the warning.
Points ParsePoints(std::string_view text, const std::string& name, std::string* warning);

// Rewrites every pair's distances as section.fraction positions on the derived track and adds
// each pair's closing point.
void ConvertPositions(Points& points, const Track& track);

// Distance in metres along the centre line of point j (any integer) of the pair whose first
// column is col: points wrap around the lap, j >= count lies one lap further, j < 0 one lap back.
// nullopt when the pair has no points.
std::optional<double> PointDistance(const Points& points, const Track& track, int col, int j);

}  // namespace elevo
