// The side files beside a track (NAME.SHW, .TEX, .INI, .FB, .GRV in the track's folder), read with
// the compiler's readers, against the track: what a compile would take from them that does not
// fit. Their messages, meant for kurvex's log, are kept out of the way while they read.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "common/file_io.h"
#include "common/number_ranges.h"
#include "common/stdout_redirect.h"
#include "object/track3do.h"
#include "track/fb_file.h"
#include "track/groove.h"
#include "track/shadow_list.h"
#include "track/side_file.h"
#include "track/text_scanner.h"
#include "track/texture_file.h"
#include "track/track_settings.h"
#include "track_check/checks.h"
#include "track_check/drawn_walls.h"

namespace trackcheck {
namespace {

using kurvex::Section;
using kurvex::TrackDescription;

constexpr double kMetresPerFb = 128 * 0.3048;  // an FB entry stands for 128 feet of track
constexpr int kFbSlack = 1;                    // entries more or fewer than the length asks for
// Long enough for every lon a groove file can hold: entries beyond the track are kept, to be told.
constexpr double kAnyGrooveLength = 1e12;

struct SideFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// NAME.EXT beside the track. Nothing when it is not there; a finding when it cannot be read.
std::optional<SideFile> Load(const std::filesystem::path& base, const char* extension, Findings& out) {
  SideFile file{base.string() + extension, {}};
  std::error_code ec;
  if (!std::filesystem::exists(file.path, ec)) return std::nullopt;
  std::string err;
  if (!common::ReadWholeFile(file.path, &file.bytes, &err, kurvex::kMaxSideFileSize)) {
    out.InFile(false, file.path, "it cannot be read: " + err);
    return std::nullopt;
  }
  return file;
}

// The ground between the outermost walls at a lon of the track.
class Road {
 public:
  explicit Road(const TrackDescription& td) : td_(td) {
    for (const Section& s : td.sections) {
      if (s.length > 0) order_.push_back(&s);
    }
    std::stable_sort(order_.begin(), order_.end(), [](const Section* a, const Section* b) { return a->start < b->start; });
  }

  // Where (lon, lat) lies: "" on the road, otherwise why not.
  std::string Off(double lon, double lat) const {
    const auto after = std::upper_bound(order_.begin(), order_.end(), lon,
                                        [](double l, const Section* s) { return l < s->start; });
    if (!(lon >= 0) || after == order_.begin() || !(lon < (*(after - 1))->end)) {
      return "beyond the track (0 to " + Metres(td_.total_length) + ")";
    }
    const Section& s = **(after - 1);
    const auto walls = td_.WallsOf(s);
    if (walls.end - walls.first < 2) return SectionName(s.index) + " has no road there";
    const double u = (lon - s.start) / s.length;
    double right = std::numeric_limits<double>::infinity(), left = -right;
    for (int k = walls.first; k < walls.end; ++k) {
      const kurvex::Wall& w = td_.walls[std::size_t(k)];
      right = std::min(right, w.From + (w.To - w.From) * u);
      left = std::max(left, w.From + (w.To - w.From) * u);
    }
    if (lat >= right && lat <= left) return {};
    return "outside the walls, which run from " + Metres(right) + " to " + Metres(left) + " there";
  }

 private:
  const TrackDescription& td_;
  std::vector<const Section*> order_;
};

// Places of a side file checked against the road, told in one finding: "pit stalls 0-19 of 20
// lie off the road: stall_0 at lon 20.000 m, lat -20.000 m, lies outside the walls ...".
struct Spot {
  int number = 0;
  double lon = 0;
  double lat = 0;
};
struct SpotNames {
  const char* one;     // "pit stall"
  const char* many;    // "pit stalls"
  const char* prefix;  // of a single one: "stall_"
};
void CheckSpots(const Road& road, const std::vector<Spot>& spots, const std::string& file, const SpotNames& names,
                Findings& out) {
  std::vector<int> off;
  std::string first;
  for (const Spot& spot : spots) {
    const std::string why = road.Off(spot.lon, spot.lat);
    if (why.empty()) continue;
    if (off.empty()) {
      first = names.prefix + std::to_string(spot.number) + " at lon " + Metres(spot.lon) + ", lat " + Metres(spot.lat) +
              ", lies " + why;
    }
    off.push_back(spot.number);
  }
  if (off.empty()) return;
  out.InFile(false, file,
             std::string(off.size() == 1 ? names.one : names.many) + " " + common::NumberRanges(off) + " of " + std::to_string(spots.size()) +
                 (off.size() == 1 ? " lies" : " lie") + " off the road: " + first);
}

void CheckShadows(const TrackDescription& td, const SideFile& file, Findings& out) {
  kurvex::ShadowList list;
  kurvex::ReadShadowsText(list, file.bytes, file.path);
  if (list.entries.size() == std::size_t(td.SectionCount())) return;
  out.InFile(false, file.path,
             "it shades " + std::to_string(list.entries.size()) + " sections, and the track has " +
                 std::to_string(td.SectionCount()) + ": one line per section");
}

void CheckTextures(const TrackDescription& td, const SideFile& file, Findings& out) {
  kurvex::Track3DO scratch;
  kurvex::ReadTexturesText(scratch.textures, file.bytes, file.path, scratch.strings);
  const auto& entries = scratch.textures.entries;
  const auto listed = [&](const TextureUse& use) {
    return std::any_of(entries.begin(), entries.end(), [&](const kurvex::TextureEntry& e) {
      return e.surface == use.surface && e.subtype == use.subtype && e.side == use.side;
    });
  };
  const std::string fallback = scratch.textures.default_name.empty()
                                   ? "the default texture, which the file does not name (a line of surface 0 would)"
                                   : "the default texture '" + scratch.textures.default_name + "'";
  // One finding per surface and subtype, naming every side it lacks.
  const std::vector<TextureUse> uses = TextureUses(td);
  for (std::size_t i = 0; i < uses.size();) {
    std::string sides;
    std::size_t j = i;
    for (; j < uses.size() && uses[j].surface == uses[i].surface && uses[j].subtype == uses[i].subtype; ++j) {
      if (listed(uses[j])) continue;
      if (!sides.empty()) sides += ", ";
      sides += std::string(SideMeaning(uses[j].side)) + " (side " + std::to_string(uses[j].side) + ")";
    }
    if (!sides.empty()) {
      out.InFile(false, file.path,
                 "surface " + std::to_string(uses[i].surface) +
                     (uses[i].subtype != 0 ? " subtype " + std::to_string(uses[i].subtype) : std::string()) +
                     " has no texture line for its " + sides + ": the compile gives it " + fallback);
    }
    i = j;
  }
}

// The stall lines of the first block, up to and including the first stall_19: the pit stalls.
// kurvex only reads past them; their numbers are read as it reads the grid's.
std::vector<Spot> PitStalls(const SideFile& file) {
  kurvex::TextScanner scan(file.bytes);
  std::vector<Spot> stalls;
  std::string word;
  while (scan.Scan("%s", {&word}) == 1) {
    float x = 0, y = 0;
    if (kurvex::IsStallWord(word) && scan.Scan("%*s%f%f", {&x, &y}) == 2) {
      stalls.push_back({std::stoi(word.substr(6)), x, y});
    }
    if (word == "stall_19") break;
    scan.Scan("%*[^\n]\n", {});
  }
  return stalls;
}

void CheckSettings(const Road& road, const SideFile& file, Findings& out) {
  CheckSpots(road, PitStalls(file), file.path, {"pit stall", "pit stalls", "stall_"}, out);
  kurvex::Track3DO scratch;
  kurvex::ReadStallsText(scratch, file.bytes, file.path);
  std::vector<Spot> boxes;
  for (const kurvex::GridBox& b : scratch.grid_boxes) boxes.push_back({b.id, b.lon, b.lat});
  CheckSpots(road, boxes, file.path, {"grid box", "grid boxes", "box "}, out);
}

void CheckFb(const TrackDescription& td, const SideFile& file, Findings& out) {
  kurvex::Track3DO scratch;
  const int expected = kurvex::ExpectedFbCount(td.total_length);
  kurvex::ReadFbText(scratch, file.bytes, file.path, expected);
  const std::size_t count = scratch.fb_list.size();
  if (std::fabs(double(count) - expected) <= kFbSlack) return;
  out.InFile(false, file.path,
             "its " + std::to_string(count) + " entries, one per 128 feet, stand for " + Metres(double(count) * kMetresPerFb) +
                 " of track, and the track is " + Metres(td.total_length) + " long (" + std::to_string(expected) +
                 " entries)");
}

void CheckGroove(const Road& road, const TrackDescription& td, const SideFile& file, Findings& out) {
  kurvex::GrooveIndex index(kAnyGrooveLength);
  kurvex::ReadGrooveText(index, file.bytes, file.path);
  int beyond = 0, off = 0;
  std::string first_beyond, first_off;
  index.ForEachEntry([&](const kurvex::GrooveEntry& e) {
    const std::string why = road.Off(e.lon, e.lateral);
    if (why.empty()) return;
    const std::string entry = "id " + std::to_string(e.id) + " at lon " + Metres(e.lon);
    if (!(e.lon < td.total_length)) {
      if (beyond++ == 0) first_beyond = entry;
    } else if (off++ == 0) {
      first_off = entry + ", lateral " + Metres(e.lateral) + ", lies " + why;
    }
  });
  if (beyond > 0) {
    out.InFile(false, file.path,
               std::to_string(beyond) + (beyond == 1 ? " entry lies" : " entries lie") + " beyond the end of the track (" +
                   Metres(td.total_length) + "); the first, " + first_beyond);
  }
  if (off > 0) {
    out.InFile(false, file.path,
               std::to_string(off) + (off == 1 ? " entry lies" : " entries lie") + " off the road; the first, " + first_off);
  }
}

}  // namespace

void CheckSideFiles(const TrackDescription& td, const std::string& track_path, Findings& out) {
  const std::filesystem::path path(track_path);
  const std::filesystem::path base = path.parent_path() / path.stem();
  const Road road(td);
  const common::StdoutRedirect quiet(common::StdoutRedirect::To::kNowhere);
  if (const auto f = Load(base, ".SHW", out)) CheckShadows(td, *f, out);
  if (const auto f = Load(base, ".TEX", out)) CheckTextures(td, *f, out);
  if (const auto f = Load(base, ".INI", out)) CheckSettings(road, *f, out);
  if (const auto f = Load(base, ".FB", out)) CheckFb(td, *f, out);
  if (const auto f = Load(base, ".GRV", out)) CheckGroove(road, td, *f, out);
}

}  // namespace trackcheck
