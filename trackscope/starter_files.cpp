#include "trackscope/starter_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/file_io.h"
#include "mesh/slu.h"
#include "track/side_file_writer.h"
#include "track_text/surface_names.h"

namespace trackscope {
namespace {

using kurvex::Section;
using kurvex::TrackDescription;
using kurvex::Wall;

std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// ---- The walls as the compiler draws them ----

using trackcheck::ForEachDrawnPair;
using trackcheck::HasWallSurface;
using trackcheck::kWallSurfaceBit;
using trackcheck::SideMeaning;
using trackcheck::kCeiling;
using trackcheck::kEndCap;
using trackcheck::kFaces;
using trackcheck::kStartCap;
using trackcheck::kUnderside;

// A band the compiler draws: from a wall's line (right) to the next one's (left).
struct Band {
  const Wall* right = nullptr;
  const Wall* left = nullptr;
};

std::vector<Band> BandsOf(const TrackDescription& td, const Section& s) {
  std::vector<Band> bands;
  ForEachDrawnPair(td, s, [&](const Wall&, const Wall& f, const Wall& g) { bands.push_back({&f, &g}); });
  return bands;
}

// The index of the band the compiler draws the start/finish line and the grid boxes in: the one
// whose lines straddle the centre line at the section start. bands.size() when there is none.
std::size_t RoadIndex(const std::vector<Band>& bands) {
  std::size_t i = 0;
  while (i < bands.size() && !(bands[i].right->From < 0 && bands[i].left->From > 0)) ++i;
  return i;
}

// That band; nulls when there is none.
Band RoadOf(const TrackDescription& td, const Section& s) {
  const std::vector<Band> bands = BandsOf(td, s);
  const std::size_t road = RoadIndex(bands);
  return road < bands.size() ? bands[road] : Band{};
}

// Where a wall's line runs at fraction t of its section.
double LineAt(const Wall& w, double t) { return w.From + (w.To - w.From) * t; }

// A lon brought into the lap [0, length).
double InLap(const TrackDescription& td, double lon) {
  if (!(td.total_length > 0)) return lon;
  const double l = std::fmod(lon, td.total_length);
  return l < 0 ? l + td.total_length : l;
}

const Section* SectionAt(const TrackDescription& td, double lon) {
  const Section* s = td.SectionAtLon(InLap(td, lon));
  return s != nullptr ? s : (td.sections.empty() ? nullptr : &td.sections.back());
}

// ---- Textures ----

struct SurfaceLook {
  int surface;
  const char* meaning;
  double near_far;
  double left_right;
};

// What each named surface shows (its texture is named after the surface, as the text form names
// it). Repeat lengths in metres: along the track, across it.
constexpr SurfaceLook kLooks[] = {
    {1, "road", 20, 16},          {2, "light grey ground", 10, 10},
    {3, "kerb", 4, 1},            {4, "grass", 10, 10},
    {5, "gravel", 10, 10},        {6, "sand", 10, 10},
    {7, "green verge", 10, 10},   {4001, "start/finish line", 1.5, 16},
    {4002, "grid box", 0.5, 2},   {4003, "groove", 10, 3.5},
};
constexpr double kWallNearFar = 10;
constexpr double kWallLeftRight = 1;
constexpr double kOtherRepeat = 10;
constexpr double kCapExtent = 1;  // caps take the repeat lengths as their texture's extent
constexpr double kDefaultRepeat = 45;

const SurfaceLook* LookOf(int surface) {
  for (const SurfaceLook& l : kLooks) {
    if (l.surface == surface) return &l;
  }
  return nullptr;
}

const char* SideSuffix(int side) {
  switch (side) {
    case kFaces: return "_face";
    case kUnderside: return "_under";
    case kStartCap:
    case kEndCap: return "_cap";
    case kCeiling: return "_ceiling";
    default: return "";  // the surface and its raised top look the same from above
  }
}

// Along the track and across it.
std::pair<double, double> RepeatOf(const TextureUse& use) {
  if (use.side == kFaces) return {kWallNearFar, kWallLeftRight};
  if (use.side == kStartCap || use.side == kEndCap) return {kCapExtent, kCapExtent};
  if (const SurfaceLook* l = LookOf(use.surface)) return {l->near_far, l->left_right};
  if (use.surface & kWallSurfaceBit) return {kWallNearFar, kWallLeftRight};
  return {kOtherRepeat, kOtherRepeat};
}

std::string TextureLine(const TextureUse& use) {
  const auto [near_far, left_right] = RepeatOf(use);
  const SurfaceLook* look = LookOf(use.surface);
  const std::string what = look != nullptr ? look->meaning : tracktext::SurfaceWord(use.surface);
  return Format("%d %d %d %g %g ", use.surface, use.subtype, use.side, near_far, left_right) + TextureName(use) +
         " " + what + ", " + SideMeaning(use.side) + "\n";
}

// ---- Tuning ----

constexpr double kLapPerPieceLength = 150;  // a 1.5 km lap is cut into pieces of about 10 m
constexpr double kShortestPiece = 5;
constexpr double kLongestPiece = 20;
constexpr double kMaxError = 0.05;  // metres of chord error in a corner
constexpr double kMaxErrorPerRadius = 0.25;

// The smallest positive centre radius of the track's corners; 0 when none has one.
double TightestRadius(const TrackDescription& td) {
  double tightest = 0;
  for (const Section& s : td.sections) {
    if (s.IsStraight()) continue;
    const double rc = kurvex::CornerCentreRadius(td, s);
    if (rc > 0 && std::isfinite(rc) && (tightest == 0 || rc < tightest)) tightest = rc;
  }
  return tightest;
}

// ---- Settings ----

constexpr double kStallsFrom = 10;       // lon of the first pit stall
constexpr double kStallSpacing = 10;
constexpr double kStallsLat = -5;        // where a section has no road band
constexpr double kGridRear = 10;         // x of the last grid slot
constexpr double kGridRowSpacing = 8;
constexpr double kGridStagger = 4;       // the second box of a row sits this far behind the first
constexpr double kGridBoxReach = 1.5;    // the compiler draws a box ending at x + 1.5
constexpr double kGridLat = 3;           // from the middle of the road, at most
constexpr int kStalls = 20;

// x of grid slot n: the pole (slot 0) frontmost, two slots a row.
double GridX(int n) {
  const double pole = kGridRear + kGridRowSpacing * (kStalls / 2 - 1) + kGridStagger;
  return pole - kGridRowSpacing * (n / 2) - kGridStagger * (n % 2);
}

kurvex::StallPoint GridSlot(const TrackDescription& td, int n) {
  const double x = InLap(td, GridX(n));
  double middle = 0, half_width = 2 * kGridLat;
  if (const Section* s = SectionAt(td, x + kGridBoxReach)) {
    // The compiler draws a box only strictly between the road's two lines at the section start.
    const Band road = RoadOf(td, *s);
    if (road.right != nullptr) {
      middle = (road.right->From + road.left->From) / 2;
      half_width = (road.left->From - road.right->From) / 2;
    }
  }
  const double offset = std::min(kGridLat, half_width / 2);
  return {x, n % 2 == 0 ? middle - offset : middle + offset};
}

// Where the inner face of the outermost barrier right of the road runs at fraction t: the left
// line of the first run of wall bands met from the right. The section's rightmost line when
// no barrier stands there.
double RightBarrierFace(const std::vector<Band>& bands, std::size_t road, double t) {
  std::size_t i = 0;
  while (i < road && !HasWallSurface(*bands[i].right)) ++i;
  if (i == road) return LineAt(*bands.front().right, t);
  while (i + 1 < road && HasWallSurface(*bands[i + 1].right)) ++i;
  return LineAt(*bands[i].left, t);
}

// Halfway between the road's right line and the right barrier's inner face, where they run at
// the stall: off the road and inside the walls; on the road's right half when a barrier stands
// at its edge.
kurvex::StallPoint PitStall(const TrackDescription& td, int n) {
  const double x = InLap(td, kStallsFrom + kStallSpacing * n);
  double y = kStallsLat;
  const Section* s = SectionAt(td, x);
  if (s == nullptr || !(s->length > 0)) return {x, y};
  const std::vector<Band> bands = BandsOf(td, *s);
  const std::size_t road = RoadIndex(bands);
  if (road == bands.size()) return {x, y};
  const double t = std::clamp((x - s->start) / s->length, 0.0, 1.0);
  const double right = LineAt(*bands[road].right, t), face = RightBarrierFace(bands, road, t);
  y = face < right ? (face + right) / 2 : (3 * right + LineAt(*bands[road].left, t)) / 4;
  return {x, y};
}

// ---- Groove ----

constexpr double kGrooveStep = 2.5;
constexpr double kGrooveOpacity = 0.5;
constexpr double kGrooveWidth = 2.0;

// The middle of the road band at lon, its lines followed along the section; 0 where the
// section has no band across the centre line.
double RoadMiddle(const TrackDescription& td, double lon) {
  const Section* s = SectionAt(td, lon);
  if (s == nullptr) return 0;
  const Band road = RoadOf(td, *s);
  if (road.right == nullptr || !(s->length > 0)) return 0;
  const double t = std::clamp((lon - s->start) / s->length, 0.0, 1.0);
  return (LineAt(*road.right, t) + LineAt(*road.left, t)) / 2;
}

}  // namespace

std::string TextureName(const TextureUse& use) {
  std::string name = tracktext::SurfaceWord(use.surface);
  if (use.subtype != 0) {
    // Two appends: GCC 12 at -O2 warns wrongly (-Wrestrict) about "_" + std::string.
    name += '_';
    name += std::to_string(use.subtype);
  }
  return name + SideSuffix(use.side) + ".mip";
}

std::string StarterTuning(const TrackDescription& td) {
  const double piece = std::clamp(std::round(td.total_length / kLapPerPieceLength), kShortestPiece, kLongestPiece);
  double max_error = kMaxError;
  // Well below twice the tightest centre radius, the compiler's limit.
  if (const double rc = TightestRadius(td); rc > 0) max_error = std::min(max_error, kMaxErrorPerRadius * rc);
  return Format("%.1f\n%.1f\n%.1f\n%.1f\n%.1f\n%.1f\n%g\n%d\n%d\n%d\n", 5 * piece, 20 * piece, piece, 2 * piece,
                4 * piece, 1.0, max_error, 2000, 2000, 1000);
}

std::string StarterTextures(const TrackDescription& td) {
  std::string text = Format("0 0 0 %g %g %s any lookup not listed below\n", kDefaultRepeat, kDefaultRepeat,
                            kDefaultTextureName);
  for (const TextureUse& use : TextureUses(td)) text += TextureLine(use);
  return text;
}

std::string StarterSettings(const TrackDescription& td, const std::string& name) {
  std::string text = "; " + name +
                     ": track settings\n"
                     "[track]\n"
                     "name = " +
                     name +
                     "\n"
                     "\n"
                     "[pit_stalls]\n";
  text += kurvex::StallLines("", [&](int n) { return PitStall(td, n); });
  text += kurvex::StallLines("\n[grid]\n", [&](int n) { return GridSlot(td, n); });
  return text;
}

std::string StarterFb(const TrackDescription& td) { return kurvex::FbText(td); }

std::string StarterShadows(const TrackDescription& td) {
  return kurvex::ShadowsText(td, [](const Section& s) {
    return kurvex::SectionShade{1, 1, s.IsStraight() ? "straight, open sky" : "corner, open sky"};
  });
}

std::string StarterGroove(const TrackDescription& td) {
  return kurvex::GrooveText(td, kGrooveStep, [&](double lon) {
    return kurvex::GroovePoint{RoadMiddle(td, lon), kGrooveOpacity, kGrooveWidth};
  });
}

std::vector<StarterFile> StarterFiles(const TrackDescription& td, const std::string& name) {
  return {{"SET", StarterTuning(td)},          {"TEX", StarterTextures(td)}, {"INI", StarterSettings(td, name)},
          {"FB", StarterFb(td)},               {"SHW", StarterShadows(td)},  {"GRV", StarterGroove(td)}};
}

bool WriteStarterFiles(const std::string& gtk_path, const TrackDescription& td, StarterReport* report,
                       std::string* err) {
  const std::filesystem::path gtk(gtk_path);
  const std::string name = gtk.stem().string();
  for (const StarterFile& f : StarterFiles(td, name)) {
    const std::string path = (gtk.parent_path() / (name + "." + f.extension)).string();
    std::error_code ec;
    // A dangling link counts as a file too: writing would replace the link.
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, ec).type();
    if (type == std::filesystem::file_type::none) {
      *err = "'" + path + "': cannot tell whether it exists: " + ec.message();
      return false;
    }
    if (type != std::filesystem::file_type::not_found) {
      report->skipped.push_back(path);
      continue;
    }
    if (!common::WriteFileAtomically(path, f.text, err)) return false;
    report->written.push_back(path);
  }
  return true;
}

}  // namespace trackscope
