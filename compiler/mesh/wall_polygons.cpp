/*
 * Builds the textured faces that stand on a wall line, one for each interval of a cut list. For an
 * interval, MakeWallPoly interpolates the lateral position of both ends, finds the traces around
 * them, works out the texture with AlongFace, interns the four corners and, unless LooksAway
 * leaves the face out, adds a polygon to the group. A face left out has by then put its vertices
 * in the pool and raised the polygon count, so the order of these steps shows in the result.
 */
#include "mesh/wall_polygons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "common/console_output.h"
#include "common/print_line.h"
#include "frontend/configuration.h"
#include "mesh/cut_list.h"
#include "mesh/slu.h"
#include "mesh/vertex_list.h"
#include "object/track3do.h"

namespace kurvex {

namespace {

// Left-facing faces measure their texture from this far beyond the end of the track.
constexpr double kFarEndMargin = 100;

struct FaceTexture {
  double start = 0;  // at the tFrom end
  double end = 0;    // at the tTo end
};

// Along-face texture. Right-facing faces count from the track start, left-facing ones from
// beyond its end, so that both run the way their viewer looks along the track.
FaceTexture AlongFace(const Wall& wall, bool right_facing, double tFrom, double tTo, double lonFrom,
                      double lonTo, double track_length, double repNF) {
  if (wall.Zero2 & kZero2AlongIsT) {
    return right_facing ? FaceTexture{tFrom, tTo} : FaceTexture{1 - tTo, 1 - tFrom};
  }
  // A repeat length of 0 from the texture file stretches nothing: the face gets 0 throughout.
  if (repNF == 0) return FaceTexture{};
  const double far = track_length + kFarEndMargin;
  const double a = right_facing ? lonFrom : far - lonFrom;
  const double b = right_facing ? lonTo : far - lonTo;
  // Whole repeats are taken off both ends alike, which keeps the slope and, for a positive repeat,
  // brings the smaller value into 0 to 1. With a repeat of 45 on a 100 m track a left-facing face
  // measures from 200: its ends at 0 and 100 give 4.444 and 2.222, and less 2 they become 2.444
  // and 0.222.
  const double J = std::floor(std::min(a, b) / repNF);
  return FaceTexture{a / repNF - J, b / repNF - J};
}

// Whether Zero2 0x8000 leaves the face out: it keeps only faces that look toward the centre line.
bool LooksAway(const Wall& attribute, bool right_facing, const Wall& line) {
  // A line lying on the centre line, 0 at both ends, passes for both directions; one that crosses
  // it, say from -1 to 1, fails for both.
  if ((attribute.Zero2 & kZero2FacesToCentre) == 0) return false;
  return right_facing ? !(line.From >= 0 && line.To >= 0) : !(line.From <= 0 && line.To <= 0);
}

}  // namespace

void MakeWallPoly(PolygonContext& ctx, const Section& section, const Slu& /*slu*/, const Wall& attribute,
                  const Wall& second, GroupNode& group, int res, int leftright, const CutList& cuts) {
  const bool log = LogOn(LogSwitch::makewallpolys);
  const bool right_facing = leftright == 1;
  if (log) {
    common::ConsolePrint("MakeWallPoly. Section %d, Wall %d & %d, type=%1d, res=%1d, leftright=%1d\n", section.index,
                         attribute.index, second.index, section.kind, res, leftright);
  }
  const double repNF = FindTextureRepeat(ctx.object.textures, attribute.Surface, attribute.Zero1, 1).near_far;
  const std::int32_t colour = SurfaceColour(attribute);
  // The second wall lends a left-facing face its line alone; height, texture, colour and flags
  // still come from the attribute wall.
  const Wall& line = right_facing ? attribute : second;
  VertexList& vertices = *ctx.object.vertices;
  for (int i = 0; i + 1 < cuts.Count(); ++i) {
    const double tFrom = cuts[i], tTo = cuts[i + 1];
    if (log) {
      common::ConsolePrint(right_facing ? "Right facing wall, tFrom=%11.5f, tTo=%11.5f\n"
                                        : "Left facing wall, tFrom=%11.5f, tTo=%11.5f\n",
                           tFrom, tTo);
    }
    // A line from -12 to -4 cut at 0.25 stands at -10 there.
    const double latFrom = line.From + tFrom * (line.To - line.From);
    const double latTo = line.From + tTo * (line.To - line.From);
    // The positions and texture values of every face piece are always logged; the switch adds
    // the headings, the refusals and the vertices.
    common::PrintLine()
        .Text("latfrom=").Fixed(latFrom, 10, 4).Text(", latto=").Fixed(latTo, 10, 4)
        .Text(", wf=").Fixed(line.From, 10, 4).Text(", wt=").Fixed(line.To, 10, 4).Text("\n")
        .Print();
    const BracketingTraces traces = TracesAround(ctx.track, latFrom, latTo);
    common::PrintLine().Text("ritet=").Int(traces.right).Text(", leftt=").Int(traces.left).Text("\n").Print();
    // Skipped before anything is interned or counted, so the interval leaves the object as it was.
    if (traces.right < 0 || traces.left < 0) {
      if (log) common::ConsolePrint("Cannot create poly for this bit of wall!!\n");
      continue;
    }
    // Unknown1_metres slides the texture along the face; the corners are placed from t and do not
    // move with it.
    const double lonFrom = section.start + tFrom * section.length + attribute.Unknown1_metres;
    const double lonTo = section.start + tTo * section.length + attribute.Unknown1_metres;
    const FaceTexture tex =
        AlongFace(attribute, right_facing, tFrom, tTo, lonFrom, lonTo, ctx.track.total_length, repNF);
    common::PrintLine()
        .Text("latFrom=").Fixed(latFrom, 10, 4).Text(", latTo=").Fixed(latTo, 10, 4).Text("\n")
        .Text("longFrom=").Fixed(lonFrom, 10, 4).Text(", longTo=").Fixed(lonTo, 10, 4).Text("\n")
        .Text("texS=").Fixed(tex.start, 10, 4).Text(", texE=").Fixed(tex.end, 10, 4).Text("\n")
        .Print();

    // Both ends take their height from the one pair of traces found for the whole interval.
    const auto at = [&](double t, double lat) {
      const XY xy = SectionPoint(section, t, lat);
      return Point3{xy.x, xy.y, SurfaceHeight(ctx.track, section, t, lat, traces.right, traces.left)};
    };
    const Point3 from_base = at(tFrom, latFrom), to_base = at(tTo, latTo);
    const Point3 from_top{from_base.x, from_base.y, from_base.z + attribute.Height};
    const Point3 to_top{to_base.x, to_base.y, to_base.z + attribute.Height};
    const auto intern = [&](const Point3& p) {
      return PoolRef{vertices.InternVertex(p.x, p.y, p.z), Pool::Octant(p.x, p.y, p.z)};
    };
    // The order of these calls decides the ids of new vertices: from-top, from-base, to-top,
    // to-base. With a Height of 0 the top and base are equal and share one entry.
    const PoolRef ft = intern(from_top), fb = intern(from_base), tt = intern(to_top), tb = intern(to_base);
    if (log && section.IsStraight()) {
      common::ConsolePrint("Vertices:\n");
      common::ConsolePrint("<v1> (%11.4f, %11.4f, %11.4f)\n", from_top.x, from_top.y, from_top.z);
      common::ConsolePrint("<v2> (%11.4f, %11.4f, %11.4f)\n", from_base.x, from_base.y, from_base.z);
      common::ConsolePrint("<v3> (%11.4f, %11.4f, %11.4f)\n", to_base.x, to_base.y, to_base.z);
      common::ConsolePrint("<v4> (%11.4f, %11.4f, %11.4f)\n", to_top.x, to_top.y, to_top.z);
    }

    CountPolygon(ctx.object, attribute.Surface);
    if (LooksAway(attribute, right_facing, line)) continue;
    const auto corner = [&](PoolRef v, double u, double w) { return PolygonVertex{v, u, w, {}}; };
    const PolygonVertex vft = corner(ft, tex.start, 0), vfb = corner(fb, tex.start, 1);
    const PolygonVertex vtt = corner(tt, tex.end, 0), vtb = corner(tb, tex.end, 1);
    // The two orders run opposite ways round the face, which turns its normal toward the side it
    // is seen from.
    const std::array<PolygonVertex, 4> face =
        right_facing ? std::array{vft, vfb, vtb, vtt} : std::array{vtt, vtb, vfb, vft};
    const TextureChoice texture = ChooseTexture(attribute.Surface, 1, attribute.Zero1, ctx.object.textures);
    group.AddChild(
        MakeBuiltPolygon(0x81F, colour, face, texture.name, texture.texture_class, std::nullopt));
  }
}

}  // namespace kurvex
