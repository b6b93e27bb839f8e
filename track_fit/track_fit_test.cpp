#include "track_fit/track_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "layout_editor/model/layout_edits.h"
#include "mesh/surface_polygons.h"
#include "track_check/track_check.h"
#include "track_text/track_text.h"

namespace trackfit {
namespace {

constexpr double kPi = std::numbers::pi;

// The centre line as the compiler derives it from the words, every metre.
struct Polyline {
  std::vector<double> x, y;
};
Polyline CentreLine(const kurvex::TrackDescription& td) {
  Polyline line;
  for (const kurvex::Section& s : td.sections) {
    const int steps = std::max(1, static_cast<int>(s.length));
    for (int i = 0; i < steps; ++i) {
      const kurvex::XY p = kurvex::SectionPoint(s, double(i) / steps, 0);
      line.x.push_back(p.x);
      line.y.push_back(p.y);
    }
  }
  return line;
}

// Distance from (x, y) to the closed polyline.
double DistanceTo(const Polyline& line, double x, double y) {
  double best = 1e300;
  const std::size_t n = line.x.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t j = (i + 1) % n;
    const double dx = line.x[j] - line.x[i], dy = line.y[j] - line.y[i];
    const double len2 = dx * dx + dy * dy;
    const double u = len2 > 0 ? std::clamp(((x - line.x[i]) * dx + (y - line.y[i]) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(x - line.x[i] - u * dx, y - line.y[i] - u * dy));
  }
  return best;
}

struct Spread {
  double rms = 0, max = 0;
};
Spread SpreadOf(const Polyline& track, const std::vector<double>& x, const std::vector<double>& y, double dx = 0, double dy = 0) {
  Spread s;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double d = DistanceTo(track, x[i] + dx, y[i] + dy);
    s.rms += d * d;
    s.max = std::max(s.max, d);
  }
  s.rms = std::sqrt(s.rms / double(x.size()));
  return s;
}

bool Fit(const TracedLine& line, const FitOptions& options, FitResult* result) {
  std::string error;
  const bool fitted = FitTrack(line, options, result, &error);
  EXPECT_TRUE(fitted) << error;
  return fitted;
}

// A fit that keeps the default tolerance of 1 m, at an RMS of at most 0.3 m.
bool FitWithinTolerance(const TracedLine& line, const FitOptions& options, FitResult* result) {
  if (!Fit(line, options, result)) return false;
  EXPECT_LE(result->report.max, 1.0);
  EXPECT_LE(result->report.rms, 0.3);
  return true;
}

// The points of a chain of sections (length, curvature: positive turns left) every `spacing`
// metres along it, from the origin heading east, with Gaussian scatter.
struct KnownSection {
  double length = 0;
  double curvature = 0;
};
TracedLine ChainLine(const std::vector<KnownSection>& sections, double spacing, double scatter, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, scatter);
  TracedLine line;
  line.name = "chain";
  line.format = "CSV";
  double x = 0, y = 0, heading = 0, carried = 0;
  for (const KnownSection& s : sections) {
    const auto point = [&](double t) {
      if (s.curvature == 0) return std::pair{x + t * std::cos(heading), y + t * std::sin(heading)};
      return std::pair{x + (std::sin(heading + s.curvature * t) - std::sin(heading)) / s.curvature,
                       y + (std::cos(heading) - std::cos(heading + s.curvature * t)) / s.curvature};
    };
    for (double t = carried; t < s.length; t += spacing) {
      const auto [px, py] = point(t);
      line.x.push_back(px + noise(random));
      line.y.push_back(py + noise(random));
      carried = t + spacing - s.length;
    }
    std::tie(x, y) = point(s.length);
    heading += s.curvature * s.length;
  }
  return line;
}

// A rounded rectangle, 600 m by 400 m, with corners of four radii turning left, sampled every
// 5 m from the start of its bottom straight, with Gaussian scatter.
struct Known {
  double radius[4] = {50, 100, 150, 80};
  double straights = 0;  // their total length
};
TracedLine RoundedRectangle(const Known& known, double scatter, unsigned seed) {
  const double w = 600, h = 400;
  const double* r = known.radius;
  const double sides[4] = {w - r[3] - r[0], h - r[0] - r[1], w - r[1] - r[2], h - r[2] - r[3]};
  std::vector<KnownSection> sections;
  for (int side = 0; side < 4; ++side) {
    sections.push_back({sides[side], 0});
    sections.push_back({r[side] * kPi / 2, 1 / r[side]});
  }
  TracedLine line = ChainLine(sections, 5, scatter, seed);
  line.name = "rectangle";
  return line;
}

TEST(TrackFit, FindsTheSectionsOfAKnownTrack) {
  const Known known;
  for (const double scatter : {0.0, 0.3}) {
    SCOPED_TRACE(scatter);
    const TracedLine line = RoundedRectangle(known, scatter, 7);
    FitResult result;
    ASSERT_TRUE(FitWithinTolerance(line, FitOptions(), &result));
    const FitReport& r = result.report;
    // Four straights and four corners, a straight cut at the start line, and a few more where the
    // smoothing rounds the corners' ends.
    EXPECT_GE(r.sections, 9);
    EXPECT_LE(r.sections, 17);
    // Every corner is found: the arcs that turn through each quarter add up to it, and the one
    // that turns most has the corner's radius.
    const kurvex::TrackDescription td = tracktext::DescriptionOf(result.layout);
    for (int c = 0; c < 4; ++c) {
      const double start = c * 90.0, end = start + 90;
      double turned = 0, most = 0, radius = 0;
      for (const kurvex::Section& s : td.sections) {
        if (s.IsStraight()) continue;
        const double heading = std::fmod(s.Orientation + s.Curvature / 2 + 360.0, 360.0);
        if (heading < start || heading >= end) continue;
        turned += s.Curvature;
        if (std::fabs(s.Curvature) > most) most = std::fabs(s.Curvature), radius = s.length / (most * kPi / 180);
      }
      EXPECT_NEAR(turned, 90, 4) << "corner " << c;
      EXPECT_NEAR(radius, known.radius[c], 0.05 * known.radius[c]) << "corner " << c;
    }
    EXPECT_TRUE(kurvex::IsClosed(kurvex::ClosingGap(td)));
  }
}

// A 50 km loop of 10,000 points: one quarter, turned four times, of long straights, a slow S of
// arcs gentler than a corner may be, a chicane, corners from hairpin to fast. It keeps the
// tolerance like a circuit (the repairs of one round must not undo those of the last).
TEST(TrackFit, FitsALongLineWithinTheTolerance) {
  const std::vector<KnownSection> quarter = {
      {3300, 0}, {1500, 1 / 25000.0}, {1000, 0}, {1500, -1 / 25000.0}, {800, 0},  {60, 1 / 80.0},
      {60, -1 / 80.0}, {1500, 0}, {360, 1 / 300.0}, {1200, 0}, {40, -1 / 50.0}, {600, 0},
      {500 * (kPi / 2 - 0.4), 1 / 500.0}};
  std::vector<KnownSection> loop;
  for (int q = 0; q < 4; ++q) loop.insert(loop.end(), quarter.begin(), quarter.end());
  const TracedLine line = ChainLine(loop, 5, 0.0, 1);
  ASSERT_NEAR(double(line.size()), 10000, 10);
  FitResult result;
  ASSERT_TRUE(FitWithinTolerance(line, FitOptions(), &result));
  const FitReport& r = result.report;
  EXPECT_LE(r.input_max, 1.0);
  EXPECT_NEAR(r.track_length, r.input_length, 0.001 * r.input_length);
  const kurvex::TrackDescription td = tracktext::DescriptionOf(result.layout);
  EXPECT_TRUE(kurvex::IsClosed(kurvex::ClosingGap(td)));
  EXPECT_EQ(trackcheck::CheckTrack(result.layout).errors, 0);
}

TEST(TrackFit, RefusesLinesThatAreNoCircuit) {
  TracedLine line;
  line.name = "line.csv";
  // Out along the x axis and straight back: a cusp at the far end.
  for (int i = 0; i <= 40; ++i) line.x.push_back(i * 5), line.y.push_back(0);
  for (int i = 39; i > 0; --i) line.x.push_back(i * 5), line.y.push_back(0.5);
  FitResult result;
  std::string error;
  EXPECT_FALSE(FitTrack(line, FitOptions(), &result, &error));
  EXPECT_EQ(error.substr(0, 44), "line.csv: the line doubles back on itself ne") << error;

  // Half a circle: its ends lie 200 m apart.
  line.x.clear(), line.y.clear();
  for (int i = 0; i <= 60; ++i) line.x.push_back(100 * std::cos(i * kPi / 60)), line.y.push_back(100 * std::sin(i * kPi / 60));
  EXPECT_FALSE(FitTrack(line, FitOptions(), &result, &error));
  EXPECT_NE(error.find("line.csv: the line's ends lie 200.0 m apart: it is no loop"), std::string::npos) << error;
}

// The circuits of the shared folder (real centre lines) and the one the project keeps.
std::string CircuitPath(const std::string& file) {
  for (const char* dir : {SHARED_CIRCUITS_DIR, EXAMPLE_CIRCUITS_DIR}) {
    const std::filesystem::path path = std::filesystem::path(dir) / file;
    if (std::filesystem::exists(path)) return path.string();
  }
  return "";
}

// What every fitted circuit must be: close to its line, few sections, closed, heights joined,
// walls at the line's edges.
void CheckCircuit(const std::string& file, const FitOptions& options, const char* reference_csv = nullptr,
                  double origin_lat = 0, double origin_lon = 0) {
  SCOPED_TRACE(file);
  const std::string path = CircuitPath(file);
  if (path.empty()) GTEST_SKIP() << file << " is not here (the shared circuits lie beside the project)";
  TracedLine line;
  std::string error;
  ASSERT_TRUE(ReadTracedLine(path, &line, &error)) << error;
  FitResult result;
  ASSERT_TRUE(FitWithinTolerance(line, options, &result));
  const FitReport& r = result.report;
  EXPECT_GE(r.track_length / r.sections, 40.0);
  // (Scatter makes the input's polygon longer than the road.)
  if (r.noise < 0.1) {
    EXPECT_LE(std::fabs(r.track_length - r.input_length), 0.01 * r.input_length);
  }
  EXPECT_GE(r.smallest_radius, r.tightest_input * 0.999);

  // The fitted text reads back to the same words, and its loop closes as the compiler measures it.
  tracktext::TrackText text;
  ASSERT_TRUE(tracktext::ReadTrackText(FitText(result), "fit.toml", &text, &error)) << error;
  ASSERT_EQ(text.layout, result.layout);
  const kurvex::TrackDescription td = tracktext::DescriptionOf(result.layout);
  const kurvex::LoopGap gap = kurvex::ClosingGap(td);
  EXPECT_TRUE(kurvex::IsClosed(gap)) << gap.metres << " m, " << gap.degrees << " degrees";
  // Nothing the check calls an error: the walls inside tight corners stay short of the centre.
  const trackcheck::CheckReport check = trackcheck::CheckTrack(result.layout);
  EXPECT_EQ(check.errors, 0) << trackcheck::CheckReportText(check, file);
  // Every section ends in height where the next begins, the last where the first does.
  const int count = static_cast<int>(result.layout.sections.size());
  for (int s = 0; s < count; ++s) {
    for (std::size_t t = 0; t < result.layout.sections[std::size_t(s)].traces.size(); ++t) {
      const kurvex::LayoutTrace& a = result.layout.sections[std::size_t(s)].traces[t];
      const kurvex::LayoutTrace& b = result.layout.sections[std::size_t((s + 1) % count)].traces[t];
      ASSERT_EQ(std::int64_t(a.Alt) + a.delta3 + a.delta2 + a.delta1, b.Alt) << "section " << s << " trace " << t;
    }
  }

  // Measured on the compiler's geometry: the input's own points lie close (for a line without
  // scatter), and the road's edges where the input's are.
  const Polyline centre = CentreLine(td);
  if (r.noise < 0.1) {
    const Spread input = SpreadOf(centre, line.x, line.y);
    EXPECT_LE(input.max, 1.0);
    EXPECT_LE(input.rms, 0.3);
  }
  if (!line.right.empty()) {
    Polyline right, left;
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t a = (i + n - 1) % n, b = (i + 1) % n;
      const double dx = line.x[b] - line.x[a], dy = line.y[b] - line.y[a], norm = std::hypot(dx, dy);
      right.x.push_back(line.x[i] + line.right[i] * dy / norm), right.y.push_back(line.y[i] - line.right[i] * dx / norm);
      left.x.push_back(line.x[i] - line.left[i] * dy / norm), left.y.push_back(line.y[i] + line.left[i] * dx / norm);
    }
    double worst = 0;
    for (const kurvex::Section& s : td.sections) {
      const auto walls = td.WallsOf(s);
      for (int w = walls.first; w + 1 < walls.end; ++w) {
        if (td.walls[std::size_t(w)].Surface != options.walls.road) continue;
        const kurvex::Wall& edge_r = td.walls[std::size_t(w)];
        const kurvex::Wall& edge_l = td.walls[std::size_t(w + 1)];
        for (const auto& [t, from_r, from_l] : {std::tuple{0.0, edge_r.From, edge_l.From}, {1.0, edge_r.To, edge_l.To}}) {
          const kurvex::XY pr = kurvex::SectionPoint(s, t, from_r), pl = kurvex::SectionPoint(s, t, from_l);
          worst = std::max({worst, DistanceTo(right, pr.x, pr.y), DistanceTo(left, pl.x, pl.y)});
        }
      }
    }
    EXPECT_LE(worst, 0.25);
  }

  // A geographic line gives the shape of the line it was made from, within its scatter.
  if (reference_csv != nullptr) {
    TracedLine reference;
    ASSERT_TRUE(ReadTracedLine(CircuitPath(reference_csv), &reference, &error)) << error;
    double x0 = 0, y0 = 0;
    ASSERT_TRUE(ProjectToLine(line, origin_lat, origin_lon, &x0, &y0));
    const Spread shape = SpreadOf(centre, reference.x, reference.y, x0, y0);
    EXPECT_LE(shape.rms, 0.3 + r.noise / 2);
    EXPECT_LE(shape.max, 1.0 + 2 * r.noise);
  }
}

TEST(TrackFit, RealCircuits) {
  for (const char* file : {"Spa.csv", "Monza.csv", "BrandsHatch.csv"}) CheckCircuit(file, FitOptions());
}

#ifdef TRACK_FIT_GEOGRAPHIC
TEST(TrackFit, GeographicFilesGiveTheShapeOfTheirCsv) {
  CheckCircuit("spa.gpx", FitOptions(), "Spa.csv", 50.4372, 5.9714);
  CheckCircuit("monza.kml", FitOptions(), "Monza.csv", 45.6156, 9.2811);
  CheckCircuit("brandshatch.geojson", FitOptions(), "BrandsHatch.csv", 51.3569, 0.2631);
}
#endif

TEST(TrackFit, OptionsShapeTheTrack) {
  TracedLine line;
  std::string error;
  const std::string path = CircuitPath("Spa.csv");
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(ReadTracedLine(path, &line, &error)) << error;
  line.right.clear(), line.left.clear();
  FitOptions options;
  options.width = 10;
  options.walls.kerbs = KerbPlaces::kEverywhere;
  options.reverse = true;
  options.has_start = true;
  // Near the end of the long straight up the hill, driven the other way.
  options.start_x = 600;
  options.start_y = -450;
  FitResult result;
  ASSERT_TRUE(Fit(line, options, &result));
  const kurvex::TrackDescription td = tracktext::DescriptionOf(result.layout);
  // A constant road 10 m wide, with kerbs in every section.
  for (const kurvex::Section& s : td.sections) {
    const auto walls = td.WallsOf(s);
    ASSERT_EQ(walls.end - walls.first, 8);
    EXPECT_NEAR(td.walls[std::size_t(walls.first + 3)].From, -5, 1e-4);
    EXPECT_NEAR(td.walls[std::size_t(walls.first + 4)].To, 5, 1e-4);
  }
  // The start line on a straight near the point given; the line runs clockwise, so the track
  // driven against it turns left.
  const kurvex::Section& first = td.sections.front();
  EXPECT_TRUE(first.IsStraight());
  EXPECT_LT(std::hypot(first.StartXY.x - 600, first.StartXY.y + 450), 400);
  double turn = 0;
  for (const kurvex::Section& s : td.sections) turn += s.IsStraight() ? 0 : s.Curvature;
  EXPECT_NEAR(turn, 360, 0.01);
}

TEST(WallProfile, ReadsWhatAPersonWrites) {
  WallProfile p;
  std::string error;
  ASSERT_TRUE(ReadWallProfile("road = 2\nkerb = { width = 1.5, where = \"nowhere\" }\nbarrier = { surface = 2050, height = 2 }\n",
                              "walls.toml", &p, &error))
      << error;
  EXPECT_EQ(p.road, 2);
  EXPECT_EQ(p.kerb.width, 1.5);
  EXPECT_EQ(p.kerb.surface, 3);
  EXPECT_EQ(p.kerbs, KerbPlaces::kNowhere);
  EXPECT_EQ(p.barrier.surface, 2050);
  EXPECT_EQ(p.barrier.height, 2);
  EXPECT_EQ(p.verge.width, 8);
  const std::pair<const char*, const char*> bad[] = {
      {"road = 'tarmac'", "walls.toml:1:8: road must be a whole number"},
      {"kerb = { width = -1 }", "walls.toml:1:18: kerb width must lie between 0 and 100 m"},
      {"kerb = { where = 'sometimes' }", "walls.toml:1:18: kerb where is \"corners\", \"everywhere\" or \"nowhere\""},
      {"verge = { height = 1, colour = 3 }", "walls.toml:1:23: unknown key 'colour' in verge (known: width, surface, height, zero2)"},
      {"barrier = { surface = 4 }", "walls.toml:1:11: the barrier needs a wall surface (2048 or more), a height and a width above 0"},
      {"road = [", "walls.toml:1:9:"},
  };
  for (const auto& [text, message] : bad) {
    EXPECT_FALSE(ReadWallProfile(text, "walls.toml", &p, &error)) << text;
    EXPECT_EQ(error.substr(0, std::string(message).size()), message) << text;
  }
}

}  // namespace
}  // namespace trackfit
