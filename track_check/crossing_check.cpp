// Where the road crosses another part of the track. The road of every section, the band between
// its outermost wall lines, is cut into small pieces along the track; the pieces go into a grid of
// cells about their own size, so that only pieces sharing a cell are compared: the work grows with
// the track, not with the square of it. Pieces near each other along the track are not compared
// (they meet at their ends; a gap or a fold there has findings of its own). Two pieces that
// overlap on the ground with less than kClearanceMetres between their surfaces are a crossing,
// reported once for neighbouring pairs of sections.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "mesh/slu.h"
#include "mesh/surface_polygons.h"
#include "track_check/checks.h"
#include "track_check/track_check.h"

namespace trackcheck {
namespace {

using kurvex::Section;
using kurvex::TrackDescription;
using kurvex::XY;

constexpr double kPieceLength = 8;    // metres of centre line, at most
constexpr double kPieceDegrees = 10;  // of a corner's arc, at most
constexpr int kMaxPiecesPerSection = 1024;
constexpr double kMaxPieces = 400000;  // for the whole track, so that its memory stays small
constexpr double kMinOverlap = 0.01;       // square metres: pieces that only touch do not cross
constexpr double kFarthestCoordinate = 1e7;  // metres; farther is no place on a track
constexpr double kLevel = 1e-6;              // metres of height that make no difference
// Cell insertions and comparisons allowed, so that a track piled up in one place (or a malformed
// one) still ends in time.
constexpr std::int64_t kBaseWork = 200000;
constexpr std::int64_t kWorkPerPiece = 32;

struct Piece {
  int section = 0;
  double lon0 = 0, lon1 = 0;  // along the track
  double reach = 0;           // the largest |lat| of its corners
  std::array<XY, 4> corner;   // counter-clockwise
  std::array<double, 4> z{};
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounding box
};

double Cross(const XY& o, const XY& a, const XY& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double Area(const std::vector<XY>& polygon) {
  double twice = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const XY& a = polygon[i];
    const XY& b = polygon[(i + 1) % polygon.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  return twice / 2;
}

// Makes the piece counter-clockwise; false for a piece that is not convex or has no area (the
// inside of a folding corner, a band of no width).
bool Normalise(Piece& p) {
  double area = Area({p.corner.begin(), p.corner.end()});
  if (!std::isfinite(area) || std::fabs(area) < 1e-6) return false;
  if (area < 0) {
    std::reverse(p.corner.begin(), p.corner.end());
    std::reverse(p.z.begin(), p.z.end());
  }
  for (int i = 0; i < 4; ++i) {
    if (Cross(p.corner[std::size_t(i)], p.corner[std::size_t((i + 1) % 4)], p.corner[std::size_t((i + 2) % 4)]) < 0) return false;
  }
  p.x0 = p.x1 = p.corner[0].x;
  p.y0 = p.y1 = p.corner[0].y;
  for (const XY& c : p.corner) {
    if (!(std::fabs(c.x) < kFarthestCoordinate && std::fabs(c.y) < kFarthestCoordinate)) return false;
    p.x0 = std::min(p.x0, c.x), p.x1 = std::max(p.x1, c.x), p.y0 = std::min(p.y0, c.y), p.y1 = std::max(p.y1, c.y);
  }
  return std::all_of(p.z.begin(), p.z.end(), [](double z) { return std::isfinite(z); });
}

// How many pieces each section's road is cut into: pieces of kPieceLength and kPieceDegrees at
// most, fewer where the track would need more than kMaxPieces in all; 0 for a section that has
// no road.
std::vector<int> PieceCounts(const TrackDescription& td) {
  std::vector<double> wanted;
  double total = 0;
  for (const Section& s : td.sections) {
    const auto walls = td.WallsOf(s);
    double n = 0;
    if (walls.end - walls.first >= 2 && s.length > 0) {
      const double turn = s.IsStraight() ? 1 : std::ceil(std::fabs(s.Curvature) / kPieceDegrees);
      n = std::clamp(std::max(std::ceil(s.length / kPieceLength), turn), 1.0, double(kMaxPiecesPerSection));
    }
    wanted.push_back(n);
    total += n;
  }
  const double scale = std::min(1.0, double(kMaxPieces) / std::max(total, 1.0));
  std::vector<int> counts;
  counts.reserve(wanted.size());
  for (const double n : wanted) counts.push_back(n > 0 ? std::max(1, int(n * scale)) : 0);
  return counts;
}

// The road of one section in n pieces: between its outermost wall lines at its start and at its
// end, and straight between (as the outermost walls run, unless another wall crosses them), cut
// at kFarWallMetres.
void AddPieces(const TrackDescription& td, const Section& s, int n, std::vector<Piece>* pieces) {
  const auto walls = td.WallsOf(s);
  double right_from = kFarWallMetres, right_to = kFarWallMetres, left_from = -kFarWallMetres, left_to = -kFarWallMetres;
  for (int k = walls.first; k < walls.end; ++k) {
    const kurvex::Wall& w = td.walls[std::size_t(k)];
    right_from = std::min(right_from, w.From), right_to = std::min(right_to, w.To);
    left_from = std::max(left_from, w.From), left_to = std::max(left_to, w.To);
  }
  const auto edges = [&](double u) {
    const double right = right_from + (right_to - right_from) * u, left = left_from + (left_to - left_from) * u;
    return std::pair{std::max(right, -kFarWallMetres), std::min(left, kFarWallMetres)};
  };
  const auto height = [&](double u, double lat) {
    const kurvex::ChosenLaterals traces = kurvex::ChooseLaterals(td, lat);
    return kurvex::SurfaceHeight(td, s, u, lat, traces.lower, traces.upper);
  };
  for (int i = 0; i < n; ++i) {
    const double u0 = double(i) / n, u1 = double(i + 1) / n;
    const auto [r0, l0] = edges(u0);
    const auto [r1, l1] = edges(u1);
    Piece p;
    p.section = s.index;
    p.lon0 = s.start + u0 * s.length;
    p.lon1 = s.start + u1 * s.length;
    p.reach = std::max({std::fabs(r0), std::fabs(l0), std::fabs(r1), std::fabs(l1)});
    const std::array<std::pair<double, double>, 4> at = {{{u0, r0}, {u1, r1}, {u1, l1}, {u0, l0}}};
    for (std::size_t c = 0; c < 4; ++c) {
      p.corner[c] = kurvex::SectionPoint(s, at[c].first, at[c].second);
      p.z[c] = height(at[c].first, at[c].second);
    }
    if (Normalise(p)) pieces->push_back(p);
  }
}

// The part of convex a inside convex b (both counter-clockwise).
std::vector<XY> Overlap(const Piece& a, const Piece& b) {
  std::vector<XY> polygon(a.corner.begin(), a.corner.end());
  for (std::size_t e = 0; e < 4 && !polygon.empty(); ++e) {
    const XY& p = b.corner[e];
    const XY& q = b.corner[(e + 1) % 4];
    std::vector<XY> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const XY& c = polygon[i];
      const XY& d = polygon[(i + 1) % polygon.size()];
      const double sc = Cross(p, q, c), sd = Cross(p, q, d);
      if (sc >= 0) kept.push_back(c);
      if ((sc >= 0) != (sd >= 0)) {
        const double f = sc / (sc - sd);
        kept.push_back({c.x + f * (d.x - c.x), c.y + f * (d.y - c.y)});
      }
    }
    polygon = std::move(kept);
  }
  return polygon;
}

// The piece's surface height at a point, interpolated in the triangle of its corners that holds
// it (or nearly does).
double HeightAt(const Piece& p, const XY& q) {
  double best = 0, best_inside = -std::numeric_limits<double>::infinity();
  for (const std::array<std::size_t, 3>& t : {std::array<std::size_t, 3>{0, 1, 2}, std::array<std::size_t, 3>{0, 2, 3}}) {
    const XY& a = p.corner[t[0]];
    const XY& b = p.corner[t[1]];
    const XY& c = p.corner[t[2]];
    const double whole = Cross(a, b, c);
    if (!(std::fabs(whole) > 0)) continue;
    const double wa = Cross(q, b, c) / whole, wb = Cross(a, q, c) / whole, wc = 1 - wa - wb;
    const double inside = std::min({wa, wb, wc});
    if (inside > best_inside) best_inside = inside, best = wa * p.z[t[0]] + wb * p.z[t[1]] + wc * p.z[t[2]];
  }
  return best;
}

struct Crossing {
  XY at;
  double between = 0;  // metres between the surfaces
  double area = 0;     // of the overlap, square metres

  // The closer of two crossings of the same sections, or at the same height the wider overlap:
  // the middle of where the roads cross.
  bool Beats(const Crossing& other) const {
    if (std::fabs(between - other.between) > kLevel) return between < other.between;
    return area > other.area;
  }
};

// Whether two pieces cross without clearance, and where they come closest.
bool Crosses(const Piece& a, const Piece& b, Crossing* out) {
  const std::vector<XY> overlap = Overlap(a, b);
  const double area = overlap.size() < 3 ? 0 : Area(overlap);
  if (!(area > kMinOverlap)) return false;
  // The middle of the overlap, unless a corner of it comes closer.
  XY centre;
  for (const XY& q : overlap) centre.x += q.x / double(overlap.size()), centre.y += q.y / double(overlap.size());
  const auto between = [&](const XY& q) { return std::fabs(HeightAt(a, q) - HeightAt(b, q)); };
  *out = {centre, between(centre), area};
  for (const XY& q : overlap) {
    if (between(q) < out->between - kLevel) *out = {q, between(q), area};
  }
  return out->between < kClearanceMetres;
}

// Distance along the loop between two stretches of the track.
double Apart(const Piece& a, const Piece& b, double lap) {
  const double straight = std::max(a.lon0, b.lon0) - std::min(a.lon1, b.lon1);
  const double around = lap - std::max(a.lon1, b.lon1) + std::min(a.lon0, b.lon0);
  return std::max(0.0, std::min(straight, around));
}

class Grid {
 public:
  Grid(const std::vector<Piece>& pieces, double cell) : pieces_(pieces), cell_(cell) {}

  // False when the work allowed ran out.
  bool Fill(std::int64_t* work) {
    for (std::uint32_t i = 0; i < pieces_.size(); ++i) {
      const Piece& p = pieces_[i];
      for (std::int64_t x = Cell(p.x0); x <= Cell(p.x1); ++x) {
        for (std::int64_t y = Cell(p.y0); y <= Cell(p.y1); ++y) {
          if (--*work < 0) return false;
          cells_[Key(x, y)].push_back(i);
        }
      }
    }
    return true;
  }

  // Calls compare(a, b) once for every two pieces that share a cell, cells in a fixed order;
  // false when the work allowed ran out.
  template <typename Compare>
  bool ForEachPair(std::int64_t* work, Compare compare) const {
    std::vector<std::uint64_t> keys;
    keys.reserve(cells_.size());
    for (const auto& [key, list] : cells_) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (const std::uint64_t key : keys) {
      const std::vector<std::uint32_t>& list = cells_.at(key);
      for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
          const Piece& a = pieces_[list[i]];
          const Piece& b = pieces_[list[j]];
          // Only in the cell of the corner where their boxes meet, so once.
          if (Key(Cell(std::max(a.x0, b.x0)), Cell(std::max(a.y0, b.y0))) != key) continue;
          if (--*work < 0) return false;
          compare(a, b);
        }
      }
    }
    return true;
  }

 private:
  std::int64_t Cell(double v) const { return std::int64_t(std::floor(v / cell_)); }
  static std::uint64_t Key(std::int64_t x, std::int64_t y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
  }

  const std::vector<Piece>& pieces_;
  double cell_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

// About the size of a piece: the median of their longer sides.
double CellSize(const std::vector<Piece>& pieces) {
  std::vector<double> sizes;
  sizes.reserve(pieces.size());
  for (const Piece& p : pieces) sizes.push_back(std::max(p.x1 - p.x0, p.y1 - p.y0));
  std::nth_element(sizes.begin(), sizes.begin() + std::ptrdiff_t(sizes.size() / 2), sizes.end());
  return std::clamp(sizes[sizes.size() / 2], 1.0, 1e4);
}

}  // namespace

void CheckCrossings(const TrackDescription& td, Findings& out) {
  if (td.TraceCount() < 1 || td.ElevationCount() != std::int64_t(td.SectionCount()) * td.TraceCount()) return;
  std::vector<Piece> pieces;
  const std::vector<int> counts = PieceCounts(td);
  for (std::size_t i = 0; i < td.sections.size(); ++i) AddPieces(td, td.sections[i], counts[i], &pieces);
  if (pieces.empty()) return;
  Grid grid(pieces, CellSize(pieces));
  std::int64_t work = kBaseWork + kWorkPerPiece * std::int64_t(pieces.size());
  // Sections that cross (later, earlier), each pair once, where they cross most.
  std::map<std::pair<int, int>, Crossing> found;
  const bool finished = grid.Fill(&work) && grid.ForEachPair(&work, [&](const Piece& a, const Piece& b) {
    const std::pair<int, int> pair = std::minmax(a.section, b.section);
    const std::pair<int, int> key{pair.second, pair.first};
    Crossing crossing;
    if (Apart(a, b, td.total_length) < a.reach + b.reach || !Crosses(a, b, &crossing)) return;
    const auto [it, added] = found.emplace(key, crossing);
    if (!added && crossing.Beats(it->second)) it->second = crossing;
  });
  std::set<std::pair<int, int>> told;
  for (const auto& [key, crossing] : found) {
    bool near = false;
    for (int dl = -1; dl <= 1; ++dl) {
      for (int de = -1; de <= 1; ++de) near = near || told.count(std::pair{key.first + dl, key.second + de}) != 0;
    }
    told.insert(key);
    if (near) continue;
    out.AtSection(true, key.first,
                  "its road crosses " + SectionName(key.second) + "'s at " + Point(crossing.at.x, crossing.at.y) + " with " +
                      Metres(crossing.between) + " between them: roads that cross need " + Metres(kClearanceMetres) +
                      " between them (a bridge)");
  }
  if (!finished) {
    out.AtTrack(false, "the look for roads that cross stopped early: too many parts of the track lie on one another");
  }
}

}  // namespace trackcheck
