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

struct ObjectCounts {
  std::map<int, int> nodes_by_type;
  std::map<std::uint32_t, int> polygons_by_colour;
  std::map<std::string, int> polygons_by_texture;
  std::array<double, 6> box{};  // min x, y, z, max x, y, z
  bool have_box = false;
  double loop_length = 0;
};

ObjectCounts Count(const kurvex::Track3DO& track) {
  ObjectCounts c;
  const auto count_node = [&](const kurvex::Node3D& node, const NodeContext& context) {
    ++c.nodes_by_type[node.type()];
    if (const auto* polygon = AsPolygon(node)) {
      ++c.polygons_by_colour[static_cast<std::uint32_t>(polygon->colour())];
      ++c.polygons_by_texture[context.texture ? context.texture->name : std::string()];
    }
  };
  for (const kurvex::SluEntry& slu : track.slus) {
    for (std::size_t k = 0; k < slu.subtrees.size(); ++k) VisitTree(slu.subtrees[k], -1, count_node);
    VisitTree(slu.numbers, -1, count_node);
  }
  for (const kurvex::PoolEntry& v : track.vertices->Entries()) {
    const double p[3] = {v.x, v.y, v.z};
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
    for (int i = 0; i < 3; ++i) {
      c.box[std::size_t(i)] = c.have_box ? std::min(c.box[std::size_t(i)], p[i]) : p[i];
      c.box[std::size_t(i + 3)] = c.have_box ? std::max(c.box[std::size_t(i + 3)], p[i]) : p[i];
    }
    c.have_box = true;
  }
  std::vector<Point2> centres;
  for (const int cid : track.TFOList) {
    if (cid < 0 || cid >= static_cast<int>(track.trackside->Pieces().size())) continue;
    if (const auto outline = PieceOutline(track.trackside->Pieces()[std::size_t(cid)], *track.planes)) {
      Point2 centre;
      for (const Point2& p : *outline) centre = Point2{centre.x + p.x / 4, centre.y + p.y / 4};
      centres.push_back(centre);
    }
  }
  for (std::size_t i = 0; centres.size() > 1 && i < centres.size(); ++i) {
    const Point2& a = centres[i];
    const Point2& b = centres[(i + 1) % centres.size()];
    c.loop_length += std::hypot(b.x - a.x, b.y - a.y);
  }
  return c;
}

std::string HexWord(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", v);
  return text;
}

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

}  // namespace

std::string ObjectInfo(const ObjectFile& file, bool json) {
  const kurvex::Track3DO& t = *file.track;
  const ObjectCounts c = Count(t);
  const auto& pieces = t.trackside->Pieces();
  const auto& sets = t.trackside->Sets();
  static const char* const kAxes[] = {"min_x", "min_y", "min_z", "max_x", "max_y", "max_z"};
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
    j["bounding_box"] = nullptr;
    for (int i = 0; c.have_box && i < 6; ++i) j["bounding_box"][kAxes[i]] = c.box[std::size_t(i)];
    j["track_length_m"] = c.loop_length;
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
  if (c.have_box) {
    s += "  bounding box:";
    for (int i = 0; i < 6; ++i) s += std::string(i == 0 ? " " : ", ") + kAxes[i] + " " + Format("%.3f", c.box[std::size_t(i)]);
    s += "\n";
  }
  s += "  track length (loop through the TFOList's pieces): " + Format("%.3f", c.loop_length) + " m\n";
  return s;
}

std::string TrackDescriptionInfo(const kurvex::TrackDescription& td, const std::string& name, bool json) {
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const kurvex::Elevation& e : td.elevations) {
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
                     {"height_min_m", low},
                     {"height_max_m", high}}) +
           "\n";
  }
  std::string s = "'" + name + "': track description\n";
  s += "  sections: " + std::to_string(td.SectionCount()) + "\n";
  s += "  traces: " + std::to_string(td.TraceCount()) + "\n";
  s += "  walls: " + std::to_string(td.WallCount()) + "\n";
  s += "  length: " + Format("%.3f", td.total_length) + " m\n";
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
    std::snprintf(line, sizeof line, "  %-13s  offset %10lld  length %10lld\n", m.name.c_str(),
                  static_cast<long long>(m.offset), static_cast<long long>(m.length));
    s += line;
  }
  return s;
}

}  // namespace trackscope
