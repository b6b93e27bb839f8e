/*
 * Turns an object file, a track description or an archive's member list into a report, as text or
 * as one line of JSON. For an object file, Count tallies nodes and polygons, has AddCorners make a
 * separate walk for the two boxes, and measures the loop through the pieces' centres; ObjectInfo
 * then prints the same ObjectCounts in either form. The other two reports work directly from their
 * arguments. JSON goes out through JsonText, which writes numbers that are not finite as null.
 */
#include "trackscope/info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "track/track_description.h"
#include "trackscope/json.h"
#include "trackside/trackside.h"

namespace trackscope {
namespace {

// The smallest box around the points added: min x, y, z, max x, y, z.
struct Box {
  // Slot i holds the minimum of an axis and slot i + 3 its maximum, the order that kAxes names.
  // The zeros mean nothing while empty is true.
  std::array<double, 6> v{};
  bool empty = true;
  void Add(const kurvex::PoolEntry* e) {
    // A point is dropped whole when one coordinate is not finite, so a NaN in z cannot let its x
    // and y widen the box.
    if (e == nullptr || !std::isfinite(e->x) || !std::isfinite(e->y) || !std::isfinite(e->z)) return;
    const double p[3] = {e->x, e->y, e->z};
    for (std::size_t i = 0; i < 3; ++i) {
      // The first point sets both ends. Without the test on empty, the initial zeros would stretch
      // each box to the origin.
      v[i] = empty ? p[i] : std::min(v[i], p[i]);
      v[i + 3] = empty ? p[i] : std::max(v[i + 3], p[i]);
    }
    // Cleared only after the loop, since all three axes of the first point must still see it as
    // true.
    empty = false;
  }
};

// The maps are ordered, so the reports list types, colours and textures in ascending order of
// their keys.
struct ObjectCounts {
  std::map<int, int> nodes_by_type;
  std::map<std::uint32_t, int> polygons_by_colour;
  std::map<std::string, int> polygons_by_texture;
  // What is drawn, apart from the box nodes around each slice, whose tops stand 1000 ft up
  // and would make any track look 300 m high.
  Box drawn;
  // Corners of the box nodes alone; a polygon's corners go to drawn.
  Box volume;
  double loop_length = 0;
};

// The corners of the polygons and of the box nodes under the trees.
void AddCorners(const kurvex::Track3DO& track, const std::vector<kurvex::NodePtr>& trees, ObjectCounts& c) {
  for (const kurvex::NodePtr& tree : trees) {
    VisitTree(tree, -1, [&](const kurvex::Node3D& node, const NodeContext&) {
      if (const auto* polygon = AsPolygon(node)) {
        // A vertex holds a slot in the track's vertex pool, not coordinates, so each one is looked
        // up; Add passes over a null entry.
        for (const kurvex::PolygonVertex& v : polygon->vertices) c.drawn.Add(EntryAt(*track.vertices, v.vertex.slot));
      } else if (const auto* box = dynamic_cast<const kurvex::BoxNode*>(&node)) {
        for (const kurvex::PoolRef& v : box->vertices) c.volume.Add(EntryAt(*track.vertices, v.slot));
      }
    });
  }
}

// Gathers everything ObjectInfo prints beyond the plain totals. The trees for the boxes are
// collected while the SLUs are counted, then handed to AddCorners in one go.
ObjectCounts Count(const kurvex::Track3DO& track) {
  ObjectCounts c;
  const auto count_node = [&](const kurvex::Node3D& node, const NodeContext& context) {
    ++c.nodes_by_type[node.type()];
    if (const auto* polygon = AsPolygon(node)) {
      ++c.polygons_by_colour[static_cast<std::uint32_t>(polygon->colour())];
      // Polygons without a texture share the empty name as their key, which the text report shows
      // as (none).
      ++c.polygons_by_texture[context.texture ? context.texture->name : std::string()];
    }
  };
  // A plain object file (a trackside object) has its trees under the handle instead.
  std::vector<kurvex::NodePtr> trees = {track.handle_root};
  for (const kurvex::SluEntry& slu : track.slus) {
    for (std::size_t k = 0; k < slu.subtrees.size(); ++k) {
      VisitTree(slu.subtrees[k], -1, count_node);
      trees.push_back(slu.subtrees[k]);
    }
    // The numbers tree is counted but not added to trees, so its corners do not reach either box.
    VisitTree(slu.numbers, -1, count_node);
  }
  AddCorners(track, trees, c);
  std::vector<Point2> centres;
  for (const int cid : track.TFOList) {
    // A TFOList entry outside the pieces is skipped. The negative test comes first because the
    // index is cast to an unsigned type below.
    if (cid < 0 || cid >= static_cast<int>(track.trackside->Pieces().size())) continue;
    if (const auto outline = PieceOutline(track.trackside->Pieces()[std::size_t(cid)], *track.planes)) {
      Point2 centre;
      // Each corner adds a quarter of itself, which makes the sum the mean of a four-cornered
      // outline: x values 0, 10, 10 and 0 give 5.
      for (const Point2& p : *outline) centre = Point2{centre.x + p.x / 4, centre.y + p.y / 4};
      centres.push_back(centre);
    }
  }
  // Fewer than two centres leave the length at 0. The modulo joins the last centre to the first:
  // centres at x = 0, 10 and 20 give 10 + 10 + 20 = 40. Pieces without an outline are left out,
  // and the line runs straight between their neighbours.
  for (std::size_t i = 0; centres.size() > 1 && i < centres.size(); ++i) {
    const Point2& a = centres[i];
    const Point2& b = centres[(i + 1) % centres.size()];
    c.loop_length += std::hypot(b.x - a.x, b.y - a.y);
  }
  return c;
}

// Pads to eight digits, so a colour of 255 reads 0x000000FF; with the closing zero that takes 11
// of the 16 bytes.
std::string HexWord(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

// The format must take exactly one double. Text beyond 63 characters is cut off by snprintf.
std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The counts as an object, keyed by the text of each key.
template <typename Key, typename KeyText>
Json CountsJson(const std::map<Key, int>& counts, KeyText key_text) {
  Json object = Json::object();
  for (const auto& [key, n] : counts) object[key_text(key)] = n;
  return object;
}

// Must stay in the order of Box::v, because BoxJson and BoxLine pair the two by index.
constexpr const char* kAxes[] = {"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"};

// An empty box stays null. Otherwise the first assignment by key turns the null value into an
// object, and the keys keep the order of kAxes.
Json BoxJson(const Box& box) {
  Json j = nullptr;
  for (std::size_t i = 0; !box.empty && i < 6; ++i) j[kAxes[i]] = box.v[i];
  return j;
}

// An empty box gives no line at all, where the JSON report has a null.
std::string BoxLine(const std::string& label, const Box& box) {
  if (box.empty) return "";
  std::string s = "  " + label + ":";
  for (std::size_t i = 0; i < 6; ++i) s += std::string(i == 0 ? " " : ", ") + kAxes[i] + " " + Format("%.3f", box.v[i]);
  return s + "\n";
}

// How the two lengths are measured, which tells why a compiled track's is the shorter.
constexpr const char* kLoopMeasure = "straight lines between the centres of the TFOList's pieces, so shorter "
                                     "in corners than the description's length";
constexpr const char* kDescriptionMeasure = "along the centre line, the sections' lengths added";

}  // namespace

// Both forms draw on the same counts, so a figure added to one belongs in the other too. The JSON
// keys come out in the order they are added here, and the tests compare that text.
std::string ObjectInfo(const ObjectFile& file, bool json) {
  const kurvex::Track3DO& t = *file.track;
  const ObjectCounts c = Count(t);
  const auto& pieces = t.trackside->Pieces();
  const auto& sets = t.trackside->Sets();
  if (json) {
    Json j = {{"file", file.path},
              {"kind", "object"},
              {"vertices", t.vertices->Total()},
              {"planes", t.planes->Total()},
              {"strings", t.strings.Count()},
              {"slus", t.slus.size()},
              {"pieces", pieces.size()},
              {"trackside_sets", sets.size()}};
    j["nodes_by_type"] = CountsJson(c.nodes_by_type, [](int type) { return Hex(type); });
    j["polygons_by_colour"] = CountsJson(c.polygons_by_colour, HexWord);
    j["polygons_by_texture"] = CountsJson(c.polygons_by_texture, [](const std::string& texture) { return texture; });
    j["bounding_box"] = BoxJson(c.drawn);
    j["volume_box"] = BoxJson(c.volume);
    j["track_length_m"] = c.loop_length;
    j["track_length_measured"] = kLoopMeasure;
    return JsonText(j) + "\n";
  }
  std::string s = "'" + file.path + "': object file\n";
  s += "  vertices: " + std::to_string(t.vertices->Total()) + "\n";
  s += "  planes: " + std::to_string(t.planes->Total()) + "\n";
  s += "  strings: " + std::to_string(t.strings.Count()) + "\n";
  s += "  SLUs: " + std::to_string(t.slus.size()) + "\n";
  s += "  T15 pieces: " + std::to_string(pieces.size()) + "\n";
  s += "  trackside sets: " + std::to_string(sets.size()) + "\n";
  s += "  nodes by type:\n";
  for (const auto& [type, n] : c.nodes_by_type) s += "    " + Hex(type) + ": " + std::to_string(n) + "\n";
  s += "  polygons by colour:\n";
  for (const auto& [colour, n] : c.polygons_by_colour) s += "    " + HexWord(colour) + ": " + std::to_string(n) + "\n";
  s += "  polygons by texture:\n";
  for (const auto& [texture, n] : c.polygons_by_texture) {
    s += "    " + (texture.empty() ? std::string("(none)") : "'" + texture + "'") + ": " + std::to_string(n) + "\n";
  }
  s += BoxLine("bounding box of the drawn polygons", c.drawn);
  s += BoxLine("volume box (the box nodes around the slices, 1000 ft high)", c.volume);
  s += "  track length: " + Format("%.3f", c.loop_length) + " m, " + kLoopMeasure + "\n";
  return s;
}

std::string TrackDescriptionInfo(const kurvex::TrackDescription& td, const std::string& name, bool json) {
  // The range starts inside out, so the first finite height sets both ends. If there is none, JSON
  // shows null for both and the text leaves out the heights line.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const kurvex::Elevation& e : td.elevations) {
    // Samples 21 evenly spaced points from 0 to 1, both ends included; i = 5 gives 0.25. A peak
    // between two samples is reported slightly low.
    for (int i = 0; i <= 20; ++i) {
      const double h = e.HeightAt(i / 20.0);
      if (!std::isfinite(h)) continue;
      low = std::min(low, h);
      high = std::max(high, h);
    }
  }
  if (json) {
    return JsonText({{"file", name},
                     {"kind", "track description"},
                     {"sections", td.SectionCount()},
                     {"traces", td.TraceCount()},
                     {"walls", td.WallCount()},
                     {"length_m", td.total_length},
                     {"length_measured", kDescriptionMeasure},
                     {"height_min_m", low},
                     {"height_max_m", high}}) +
           "\n";
  }
  std::string s = "'" + name + "': track description\n";
  s += "  sections: " + std::to_string(td.SectionCount()) + "\n";
  s += "  traces: " + std::to_string(td.TraceCount()) + "\n";
  s += "  walls: " + std::to_string(td.WallCount()) + "\n";
  s += "  length: " + Format("%.3f", td.total_length) + " m, " + kDescriptionMeasure + "\n";
  if (std::isfinite(low)) s += "  heights: " + Format("%.3f", low) + " to " + Format("%.3f", high) + " m\n";
  return s;
}

std::string ArchiveInfo(const std::vector<DatMember>& members, const std::string& name, bool json) {
  if (json) {
    Json list = Json::array();
    for (const DatMember& m : members) list.push_back(Json{{"name", m.name}, {"offset", m.offset}, {"length", m.length}});
    return JsonText({{"file", name}, {"kind", "archive"}, {"members", std::move(list)}}) + "\n";
  }
  std::string s = "'" + name + "': archive, " + std::to_string(members.size()) + " members\n";
  char line[96];
  for (const DatMember& m : members) {
    // The name is padded to 13 characters so that the columns line up; a longer one pushes the
    // rest to the right. The casts make the arguments match %lld whatever integer types the member
    // uses.
    std::snprintf(line, sizeof line, "  %-13s  offset %10lld  length %10lld\n", m.name.c_str(),
                  static_cast<long long>(m.offset), static_cast<long long>(m.length));
    s += line;
  }
  return s;
}

}  // namespace trackscope
