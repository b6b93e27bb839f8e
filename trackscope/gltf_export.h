#pragma once
// trackscope gltf: a compiled track as a glTF 2.0 binary (.glb).
//
// One scene per resolution (low, medium, high), each with one node per SLU whose mesh holds
// that SLU's polygons at that resolution, and the polygons under the handle of a plain object
// file in every scene; one material per texture name (the polygons without
// a texture share one), with the vertex colours (COLOR_0) and texture coordinates (TEXCOORD_0)
// on every primitive; the trackside sets as one point primitive at their positions. Polygons
// become fans of triangles. The binary chunk holds every accessor's data, each buffer view
// 4-byte aligned; position accessors carry min and max.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "object/track3do.h"
#include "trackscope/object_file.h"

namespace trackscope {

// All three resolutions when `only` is empty, the default scene being low.
std::vector<std::uint8_t> BuildGlb(const kurvex::Track3DO& track, std::optional<Resolution> only);

}  // namespace trackscope
