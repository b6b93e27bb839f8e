#include "trackscope/gltf_export.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "common/byte_io.h"
#include "mesh/surface_polygons.h"
#include "object/node_building.h"
#include "trackscope/json.h"
#include "trackside/trackside.h"

namespace trackscope {
namespace {

// Triangle corners of one material, as the attributes hold them.
struct Primitive {
  std::vector<float> positions;  // x, y, z (y up)
  std::vector<float> colours;    // r, g, b, a
  std::vector<float> texcoords;  // u, v
};

using MaterialPrimitives = std::map<std::string, Primitive>;

// Ground coordinates have z up; glTF has y up and -z forward.
std::array<float, 3> ToGltf(const kurvex::PoolEntry& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.z), static_cast<float>(-v.y)};
}

bool Finite(const std::array<float, 3>& p) {
  return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

void AddCorner(Primitive& p, const std::array<float, 3>& position, std::uint32_t argb, double u, double v) {
  p.positions.insert(p.positions.end(), position.begin(), position.end());
  for (const int shift : {16, 8, 0, 24}) p.colours.push_back(static_cast<float>((argb >> shift) & 0xFFu) / 255.0f);
  p.texcoords.push_back(static_cast<float>(u));
  p.texcoords.push_back(static_cast<float>(v));
}

// The start line, grid boxes and groove lie a hundredth of a millimetre above the road: the
// simulator draws them after the road, but a viewer sorts the faces by depth, which cannot tell
// them apart, and they flicker; so the export alone lifts them. Their surface types survive in
// the file as the texture class of their surface texture node.
float LiftOf(const NodeContext& context) {
  const kurvex::TextureNode* t = context.texture;
  if (t == nullptr || t->subtype != 5) return 0.0f;
  for (const std::int32_t surface : {kurvex::kSurfaceStartLine, kurvex::kSurfaceGridBox, kurvex::kSurfaceGroove}) {
    if (t->texture_class == kurvex::TextureClassOf(surface)) return kPaintedLift;
  }
  return 0.0f;
}

// The polygon as a fan of triangles, raised by `lift`; nothing for a polygon with a bad vertex
// or value.
void AddPolygon(const kurvex::Track3DO& track, const kurvex::PolygonNode& polygon, float lift, Primitive& out) {
  std::vector<std::array<float, 3>> corners;
  for (const kurvex::PolygonVertex& v : polygon.vertices) {
    const kurvex::PoolEntry* e = EntryAt(*track.vertices, v.vertex.slot);
    if (e == nullptr || !std::isfinite(v.tx) || !std::isfinite(v.ty)) return;
    corners.push_back(ToGltf(*e));
    corners.back()[1] += lift;
    if (!Finite(corners.back()) || !std::isfinite(static_cast<float>(v.tx)) ||
        !std::isfinite(static_cast<float>(v.ty))) {
      return;
    }
  }
  const auto colour = [&](std::size_t i) {
    return polygon.type() == 0x820 ? static_cast<std::uint32_t>(polygon.vertices[i].values[0])
                                   : static_cast<std::uint32_t>(polygon.colour());
  };
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
    for (const std::size_t k : {std::size_t(0), i, i + 1}) {
      AddCorner(out, corners[k], colour(k), polygon.vertices[k].tx, polygon.vertices[k].ty);
    }
  }
}

MaterialPrimitives Polygons(const kurvex::Track3DO& track, const std::vector<kurvex::NodePtr>& trees) {
  MaterialPrimitives primitives;
  for (const kurvex::NodePtr& tree : trees) {
    VisitTree(tree, -1, [&](const kurvex::Node3D& node, const NodeContext& context) {
      if (const auto* polygon = AsPolygon(node)) {
        AddPolygon(track, *polygon, LiftOf(context),
                   primitives[context.texture ? context.texture->name : std::string()]);
      }
    });
  }
  std::erase_if(primitives, [](const auto& entry) { return entry.second.positions.empty(); });
  return primitives;
}

MaterialPrimitives SluPolygons(const kurvex::Track3DO& track, const kurvex::SluEntry& slu, Resolution r) {
  std::vector<kurvex::NodePtr> trees;
  for (int slot = 1; slot <= 7; ++slot) {
    if (ResolutionOfSlot(slot) == r) trees.push_back(slu.subtrees[std::size_t(slot - 1)]);
  }
  return Polygons(track, trees);
}

class GlbBuilder {
 public:
  // A buffer view and accessor over the floats; returns the accessor index.
  int Accessor(const std::vector<float>& values, int components, bool with_bounds) {
    const std::size_t offset = bin_.size();
    bin_.resize(offset + 4 * values.size());
    std::memcpy(bin_.data() + offset, values.data(), 4 * values.size());
    views_.push_back(Json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", 4 * values.size()}});
    static const char* const kTypes[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
    Json accessor = {{"bufferView", views_.size() - 1},
                     {"componentType", 5126},
                     {"count", values.size() / std::size_t(components)},
                     {"type", kTypes[components]}};
    if (with_bounds) {
      std::vector<float> low(std::size_t(components), std::numeric_limits<float>::infinity());
      std::vector<float> high(std::size_t(components), -std::numeric_limits<float>::infinity());
      for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t c = i % std::size_t(components);
        low[c] = std::min(low[c], values[i]);
        high[c] = std::max(high[c], values[i]);
      }
      accessor["min"] = low;
      accessor["max"] = high;
    }
    accessors_.push_back(std::move(accessor));
    return static_cast<int>(accessors_.size()) - 1;
  }

  int Material(const std::string& texture) {
    const auto it = materials_.find(texture);
    if (it != materials_.end()) return it->second;
    const int index = static_cast<int>(materials_.size());
    materials_.emplace(texture, index);
    json_materials_.push_back(Json{
        {"name", texture.empty() ? "(no texture)" : texture},
        {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 1}}},
        {"doubleSided", true}});
    return index;
  }

  // A mesh of the primitives in a node of that name; returns the node index.
  int MeshNode(const std::string& name, const MaterialPrimitives& primitives) {
    Json list = Json::array();
    for (const auto& [texture, p] : primitives) {
      const int position = Accessor(p.positions, 3, true);
      const int colour = Accessor(p.colours, 4, false);
      const int texcoord = Accessor(p.texcoords, 2, false);
      list.push_back(Json{{"attributes", {{"POSITION", position}, {"COLOR_0", colour}, {"TEXCOORD_0", texcoord}}},
                          {"material", Material(texture)},
                          {"mode", 4}});
    }
    return Node(name, std::move(list));
  }

  int PointsNode(const std::string& name, const std::vector<float>& positions) {
    const int position = Accessor(positions, 3, true);
    return Node(name, Json::array({Json{{"attributes", {{"POSITION", position}}}, {"mode", 0}}}));
  }

  void Scene(const std::string& name, const std::vector<int>& nodes) {
    Json scene = {{"name", name}};
    if (!nodes.empty()) scene["nodes"] = nodes;
    scenes_.push_back(std::move(scene));
  }

  std::vector<std::uint8_t> Finish() {
    Json json = {{"asset", {{"version", "2.0"}, {"generator", "trackscope"}}}, {"scene", 0}, {"scenes", scenes_}};
    if (!nodes_.empty()) {
      json["nodes"] = nodes_;
      json["meshes"] = meshes_;
    }
    if (!json_materials_.empty()) json["materials"] = json_materials_;
    if (!bin_.empty()) {
      json["accessors"] = accessors_;
      json["bufferViews"] = views_;
      json["buffers"] = Json::array({Json{{"byteLength", bin_.size()}}});
    }
    std::string text = JsonText(json);
    while (text.size() % 4 != 0) text += ' ';
    common::ByteWriter out;
    const std::size_t total = 12 + 8 + text.size() + (bin_.empty() ? 0 : 8 + bin_.size());
    out.PutString("glTF");
    out.PutU32(2);
    out.PutU32(static_cast<std::uint32_t>(total));
    out.PutU32(static_cast<std::uint32_t>(text.size()));
    out.PutString("JSON");
    out.PutString(text);
    if (!bin_.empty()) {
      out.PutU32(static_cast<std::uint32_t>(bin_.size()));
      out.PutString(std::string("BIN\0", 4));
      out.PutBytes(bin_);
    }
    return out.bytes();
  }

 private:
  // A mesh of the primitives and a node showing it, both named; returns the node index.
  int Node(const std::string& name, Json primitives) {
    meshes_.push_back(Json{{"name", name}, {"primitives", std::move(primitives)}});
    nodes_.push_back(Json{{"name", name}, {"mesh", meshes_.size() - 1}});
    return static_cast<int>(nodes_.size()) - 1;
  }

  std::vector<std::uint8_t> bin_;  // every view is a multiple of 4 bytes, so all stay aligned
  Json views_ = Json::array(), accessors_ = Json::array(), json_materials_ = Json::array();
  Json meshes_ = Json::array(), nodes_ = Json::array(), scenes_ = Json::array();
  std::map<std::string, int> materials_;
};

}  // namespace

int LevelOfDetail(Resolution r) {
  switch (r) {
    case Resolution::kHigh: return 0;
    case Resolution::kMedium: return 1;
    case Resolution::kLow: return 2;
  }
  return 0;
}

std::string SceneName(Resolution r) {
  return "LOD " + std::to_string(LevelOfDetail(r)) + " (" + ResolutionName(r) + ")";
}

std::vector<std::uint8_t> BuildGlb(const kurvex::Track3DO& track, std::optional<Resolution> only) {
  GlbBuilder glb;
  std::vector<float> set_positions;
  for (const kurvex::TracksideSet& set : track.trackside->Sets()) {
    const std::array<float, 3> p = ToGltf(kurvex::PoolEntry{0, set.x, set.y, set.z});
    if (Finite(p)) set_positions.insert(set_positions.end(), p.begin(), p.end());
  }
  const int sets = set_positions.empty() ? -1 : glb.PointsNode("trackside sets", set_positions);
  // A plain object file (a trackside object) has its polygons under the handle instead.
  const MaterialPrimitives object = Polygons(track, {track.handle_root});
  const int handle = object.empty() ? -1 : glb.MeshNode("object", object);
  // The finest level first: the default scene is what a viewer shows when it shows one.
  for (const Resolution r : {Resolution::kHigh, Resolution::kMedium, Resolution::kLow}) {
    if (only && *only != r) continue;
    std::vector<int> nodes;
    for (std::size_t i = 0; i < track.slus.size(); ++i) {
      const MaterialPrimitives primitives = SluPolygons(track, track.slus[i], r);
      if (primitives.empty()) continue;
      nodes.push_back(glb.MeshNode("SLU " + std::to_string(i) + " " + ResolutionName(r), primitives));
    }
    if (sets >= 0) nodes.push_back(sets);
    if (handle >= 0) nodes.push_back(handle);
    glb.Scene(SceneName(r), nodes);
  }
  return glb.Finish();
}

}  // namespace trackscope
