#include "mesh/mesh_parts.h"

#include <utility>

#include "frontend/configuration.h"
#include "trackside/trackside.h"

namespace kurvex {

std::unique_ptr<Track3DO> MakeMeshPart(const Track3DO& whole) {
  auto part = std::make_unique<Track3DO>();
  part->textures = whole.textures;
  part->grid_boxes = whole.grid_boxes;
  return part;
}

void MergeMeshPart(Track3DO& whole, Track3DO& part) {
  const PoolRemap vertices = whole.vertices->Absorb(*part.vertices);
  const PoolRemap planes = whole.planes->Absorb(*part.planes);
  const NodeRenumbering renumbering{vertices, planes, whole.trackside->AbsorbPieces(*part.trackside, planes)};
  for (SluEntry& entry : part.slus) {
    RenumberTrees(entry.subtrees, renumbering);
    if (entry.cid >= 0) entry.cid += renumbering.cid_offset;
    whole.slus.push_back(std::move(entry));
  }
  whole.polygon_count += part.polygon_count;
  whole.groove_polygon_count += part.groove_polygon_count;

  const Tuning& tuning = Config().tuning;
  part.vertices = std::make_unique<VertexList>(tuning.vertex_bucket_capacity);
  part.planes = std::make_unique<PlaneList>(tuning.plane_bucket_capacity);
  part.slus.clear();
  part.polygon_count = 0;
  part.groove_polygon_count = 0;
}

}  // namespace kurvex
