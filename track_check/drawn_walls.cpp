/*
 * Gathers the (surface, subtype, side) lookups that a track's drawn wall pairs cause, plus those
 * of the fixed markings. ForEachDrawnPair hands over each section's pairs and a std::set drops the
 * duplicates. CheckTextures relies on the resulting order, since it groups neighbouring entries by
 * surface and subtype.
 */
#include "track_check/drawn_walls.h"

#include <set>

namespace trackcheck {
namespace {

using kurvex::Wall;

constexpr std::int32_t kZero2StartCap = 0x20;
constexpr std::int32_t kZero2EndCap = 0x40;
constexpr std::int32_t kZero2Underside = 0x80;
constexpr std::int32_t kZero2Ceilings = 0x40000;
constexpr std::int32_t kZero2NoCeiling = 0x80000;

}  // namespace

const char* SideMeaning(int side) {
  constexpr const char* kMeanings[] = {"surface", "wall faces", "raised top", "underside",
                                       "start cap", "end cap",   "ceiling"};
  // The table follows the order of TextureSide, so kCeiling (6) is its last index; -1 or 7 gives
  // "other side".
  return side >= 0 && side <= kCeiling ? kMeanings[side] : "other side";
}

std::vector<TextureUse> TextureUses(const kurvex::TrackDescription& td) {
  std::set<TextureUse> uses;
  for (const kurvex::Section& s : td.sections) {
    ForEachDrawnPair(td, s, [&](const Wall& first, const Wall& f, const Wall& g) {
      const auto use = [&](const Wall& w, int side) { uses.insert({w.Surface, w.Zero1, side}); };
      use(f, kSurfaceSide);
      if (f.Height != 0) use(f, kTop);
      if (f.Zero2 & kZero2Underside) use(f, kUnderside);
      if (f.Height != 0 && (f.Zero2 & kZero2StartCap)) use(f, kStartCap);
      if (f.Height != 0 && (f.Zero2 & kZero2EndCap)) use(f, kEndCap);
      // Flag and texture come from the section's first wall; f can only opt its own band out.
      if ((first.Zero2 & kZero2Ceilings) && !(f.Zero2 & kZero2NoCeiling)) use(first, kCeiling);
      // Faces at an inner boundary take the taller wall's surface.
      if (IsGroupBoundary(f, g) && g.Surface != kClosingSurface) use(f.Height >= g.Height ? f : g, kFaces);
    });
  }
  for (const int marking : {4001, 4002, 4003}) {
    uses.insert({marking, 0, kSurfaceSide});
    uses.insert({marking, 0, kTop});
  }
  return {uses.begin(), uses.end()};
}

}  // namespace trackcheck
