#pragma once
// trackscope gltf: a compiled track as a glTF 2.0 binary (.glb).
//
// One scene per level of detail, the finest first ("LOD 0 (high)", "LOD 1 (medium)",
// "LOD 2 (low)"; the default scene is LOD 0), each with one node per SLU whose mesh holds that
// SLU's polygons at that resolution, and the polygons under the handle of a plain object
// file in every scene; one material per texture name (the polygons without
// a texture share one), with the vertex colours (COLOR_0) and texture coordinates (TEXCOORD_0)
// on every primitive; the trackside sets as one point primitive at their positions. Polygons
// become fans of triangles. The binary chunk holds every accessor's data, each buffer view
// 4-byte aligned; position accessors carry min and max. The polygons painted on the road (start
// line, grid boxes, groove) are raised by kPaintedLift along the up axis so that viewers do not
// make them flicker against the road; the track file keeps them where they were.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "object/track3do.h"
#include "trackscope/object_file.h"

namespace trackscope {

inline constexpr float kPaintedLift = 0.03f;  // metres

// 0 for high, 1 for medium, 2 for low: the numbering viewers use, the finest being 0.
int LevelOfDetail(Resolution r);
std::string SceneName(Resolution r);

// All three levels of detail when `only` is empty.
std::vector<std::uint8_t> BuildGlb(const kurvex::Track3DO& track, std::optional<Resolution> only);

}  // namespace trackscope
