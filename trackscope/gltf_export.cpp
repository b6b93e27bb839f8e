#include "trackscope/gltf_export.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "common/byte_io.h"
#include "trackscope/json_writer.h"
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

// The polygon as a fan of triangles; nothing for a polygon with a bad vertex or value.
void AddPolygon(const kurvex::Track3DO& track, const kurvex::PolygonNode& polygon, Primitive& out) {
  std::vector<std::array<float, 3>> corners;
  for (const kurvex::PolygonVertex& v : polygon.vertices) {
    const kurvex::PoolEntry* e = EntryAt(*track.vertices, v.vertex.slot);
    if (e == nullptr || !std::isfinite(v.tx) || !std::isfinite(v.ty)) return;
    corners.push_back(ToGltf(*e));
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
        AddPolygon(track, *polygon, primitives[context.texture ? context.texture->name : std::string()]);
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
  GlbBuilder() {
    for (JsonWriter* list : {&json_views_, &json_accessors_, &json_materials_, &json_meshes_, &json_nodes_, &json_scenes_}) {
      list->BeginArray();
    }
  }

  // A buffer view and accessor over the floats; returns the accessor index.
  int Accessor(const std::vector<float>& values, int components, bool with_bounds) {
    const std::size_t offset = bin_.size();
    bin_.resize(offset + 4 * values.size());
    std::memcpy(bin_.data() + offset, values.data(), 4 * values.size());
    const int view = views_++;
    json_views_.BeginObject().Key("buffer").Int(0).Key("byteOffset").Int(static_cast<std::int64_t>(offset));
    json_views_.Key("byteLength").Int(static_cast<std::int64_t>(4 * values.size())).EndObject();
    static const char* const kTypes[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
    json_accessors_.BeginObject().Key("bufferView").Int(view).Key("componentType").Int(5126);
    json_accessors_.Key("count").Int(static_cast<std::int64_t>(values.size()) / components);
    json_accessors_.Key("type").String(kTypes[components]);
    if (with_bounds) {
      std::array<float, 4> low, high;
      low.fill(std::numeric_limits<float>::infinity());
      high.fill(-std::numeric_limits<float>::infinity());
      for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t c = i % std::size_t(components);
        low[c] = std::min(low[c], values[i]);
        high[c] = std::max(high[c], values[i]);
      }
      json_accessors_.Key("min").BeginArray();
      for (int c = 0; c < components; ++c) json_accessors_.Number(low[std::size_t(c)]);
      json_accessors_.EndArray().Key("max").BeginArray();
      for (int c = 0; c < components; ++c) json_accessors_.Number(high[std::size_t(c)]);
      json_accessors_.EndArray();
    }
    json_accessors_.EndObject();
    return accessors_++;
  }

  int Material(const std::string& texture) {
    const auto it = materials_.find(texture);
    if (it != materials_.end()) return it->second;
    const int index = static_cast<int>(materials_.size());
    materials_.emplace(texture, index);
    json_materials_.BeginObject().Key("name").String(texture.empty() ? "(no texture)" : texture);
    json_materials_.Key("pbrMetallicRoughness").BeginObject();
    json_materials_.Key("baseColorFactor").BeginArray().Number(1).Number(1).Number(1).Number(1).EndArray();
    json_materials_.Key("metallicFactor").Number(0).Key("roughnessFactor").Number(1).EndObject();
    json_materials_.Key("doubleSided").Bool(true).EndObject();
    return index;
  }

  // A mesh of the primitives in a node of that name; returns the node index.
  int MeshNode(const std::string& name, const MaterialPrimitives& primitives) {
    json_meshes_.BeginObject().Key("name").String(name).Key("primitives").BeginArray();
    for (const auto& [texture, p] : primitives) {
      const int position = Accessor(p.positions, 3, true);
      const int colour = Accessor(p.colours, 4, false);
      const int texcoord = Accessor(p.texcoords, 2, false);
      const int material = Material(texture);
      json_meshes_.BeginObject().Key("attributes").BeginObject();
      json_meshes_.Key("POSITION").Int(position).Key("COLOR_0").Int(colour).Key("TEXCOORD_0").Int(texcoord);
      json_meshes_.EndObject().Key("material").Int(material).Key("mode").Int(4).EndObject();
    }
    json_meshes_.EndArray().EndObject();
    return Node(name);
  }

  int PointsNode(const std::string& name, const std::vector<float>& positions) {
    const int position = Accessor(positions, 3, true);
    json_meshes_.BeginObject().Key("name").String(name).Key("primitives").BeginArray();
    json_meshes_.BeginObject().Key("attributes").BeginObject().Key("POSITION").Int(position).EndObject();
    json_meshes_.Key("mode").Int(0).EndObject().EndArray().EndObject();
    return Node(name);
  }

  void Scene(const std::string& name, const std::vector<int>& nodes) {
    json_scenes_.BeginObject().Key("name").String(name);
    if (!nodes.empty()) {
      json_scenes_.Key("nodes").BeginArray();
      for (const int n : nodes) json_scenes_.Int(n);
      json_scenes_.EndArray();
    }
    json_scenes_.EndObject();
  }

  std::vector<std::uint8_t> Finish() {
    JsonWriter json;
    json.BeginObject().Key("asset").BeginObject().Key("version").String("2.0");
    json.Key("generator").String("trackscope").EndObject();
    json.Key("scene").Int(0);
    std::string text = json.text();
    text += ",\"scenes\":" + Closed(json_scenes_);
    if (nodes_ > 0) text += ",\"nodes\":" + Closed(json_nodes_) + ",\"meshes\":" + Closed(json_meshes_);
    if (!materials_.empty()) text += ",\"materials\":" + Closed(json_materials_);
    if (!bin_.empty()) {
      text += ",\"accessors\":" + Closed(json_accessors_) + ",\"bufferViews\":" + Closed(json_views_);
      text += ",\"buffers\":[{\"byteLength\":" + std::to_string(bin_.size()) + "}]";
    }
    text += "}";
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
  int Node(const std::string& name) {
    json_nodes_.BeginObject().Key("name").String(name).Key("mesh").Int(nodes_).EndObject();
    return nodes_++;
  }
  // Each list is an array still open for more elements.
  static std::string Closed(JsonWriter list) { return list.EndArray().text(); }

  std::vector<std::uint8_t> bin_;  // every view is a multiple of 4 bytes, so all stay aligned
  JsonWriter json_views_, json_accessors_, json_materials_, json_meshes_, json_nodes_, json_scenes_;
  std::map<std::string, int> materials_;
  int views_ = 0;
  int accessors_ = 0;
  int nodes_ = 0;
};

}  // namespace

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
  for (const Resolution r : kResolutions) {
    if (only && *only != r) continue;
    std::vector<int> nodes;
    for (std::size_t i = 0; i < track.slus.size(); ++i) {
      const MaterialPrimitives primitives = SluPolygons(track, track.slus[i], r);
      if (primitives.empty()) continue;
      nodes.push_back(glb.MeshNode("SLU " + std::to_string(i) + " " + ResolutionName(r), primitives));
    }
    if (sets >= 0) nodes.push_back(sets);
    if (handle >= 0) nodes.push_back(handle);
    glb.Scene(ResolutionName(r), nodes);
  }
  return glb.Finish();
}

}  // namespace trackscope
