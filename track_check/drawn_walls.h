#pragma once
// The walls of a section as the compiler draws them: the pairs of neighbouring walls it makes a
// band of, up to the pair that closes the section, its wall groups, and the texture lookups all
// of that makes. The starter texture file lists those lookups; the check of a texture file looks
// for each of them.

#include <cstdint>
#include <vector>

#include "track/track_description.h"

namespace trackcheck {

inline constexpr std::int32_t kWallSurfaceBit = 0x800;  // surfaces from 2048 are walls
inline constexpr std::int32_t kClosingSurface = 10;

inline bool HasWallSurface(const kurvex::Wall& w) { return (w.Surface & kWallSurfaceBit) != 0; }

// Where the compiler ends one wall group and starts the next.
inline bool IsGroupBoundary(const kurvex::Wall& f, const kurvex::Wall& g) {
  const bool a = HasWallSurface(f), b = HasWallSurface(g);
  return a != b || (a && b && f.Height != g.Height);
}

// Calls visit(first wall of the section, F, G) for every pair (F, G) of a section that the
// compiler draws: from the first wall up to the pair that closes the section; walls after it are
// left out. Nothing for a section whose walls lie outside the track's.
template <typename Visit>
void ForEachDrawnPair(const kurvex::TrackDescription& td, const kurvex::Section& s, Visit visit) {
  const std::int64_t first = s.WallIdx, last = std::int64_t(s.WallIdx) + s.WallCount - 1;
  if (first < 0 || last >= td.WallCount()) return;
  for (std::int64_t d = first; d < last; ++d) {
    const kurvex::Wall& f = td.walls[std::size_t(d)];
    const kurvex::Wall& g = td.walls[std::size_t(d) + 1];
    visit(td.walls[std::size_t(first)], f, g);
    if (IsGroupBoundary(f, g) && g.Surface == kClosingSurface) return;
  }
}

// The side of a texture lookup: 0 the surface, 1 the wall faces, 2 a raised top, 3 the
// underside, 4 and 5 the start and end caps, 6 a ceiling.
enum TextureSide { kSurfaceSide = 0, kFaces = 1, kTop = 2, kUnderside = 3, kStartCap = 4, kEndCap = 5, kCeiling = 6 };
// "surface", "wall faces", ... for messages and comments.
const char* SideMeaning(int side);

// A texture lookup a compile of the track makes: surface type, subtype and side.
struct TextureUse {
  int surface = 0;
  int subtype = 0;
  int side = 0;
  auto operator<=>(const TextureUse&) const = default;
};

// The lookups of the track's walls (the bands up to each section's closing wall, the faces at
// the wall group boundaries, the ceilings) and of the markings the compiler adds (start/finish
// line 4001, grid boxes 4002, groove 4003), sorted, each once.
std::vector<TextureUse> TextureUses(const kurvex::TrackDescription& td);

}  // namespace trackcheck
