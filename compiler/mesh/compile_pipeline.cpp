#include "mesh/compile_pipeline.h"

#include <cstdio>
#include <memory>

#include "frontend/configuration.h"
#include "mesh/mesh_parts.h"
#include "mesh/section_mesh.h"
#include "mesh/t15_pieces.h"
#include "trackside/trackside.h"
#include "track/fb_file.h"
#include "track/texture_file.h"
#include "track/track_settings.h"

namespace kurvex {
namespace {

// Stages 1 to 7: the side files and the lists they fill.
void ReadSideFiles(CompileContext& ctx, const std::string& texture_file, const std::string& settings_file,
                   const std::string& groove_file, const std::string& fb_file, const std::string& shadow_file) {
  Track3DO& object = ctx.object;
  ReadGroove(ctx.groove, groove_file);
  std::printf("Grooveadelic finished\n");

  ctx.shadows = ShadowList{};
  std::printf("shadow constructed.\n");
  ReadShadows(ctx.shadows, shadow_file);
  std::printf("Section shadowing file loaded.\n");

  ctx.expected_fb_count = ExpectedFbCount(ctx.track.total_length);

  const Tuning& tuning = Config().tuning;
  object.vertices = std::make_unique<VertexList>(tuning.vertex_bucket_capacity);
  object.planes = std::make_unique<PlaneList>(tuning.plane_bucket_capacity);
  object.trackside = std::make_unique<Trackside>();
  object.strings.Clear();
  std::printf("Initial lists created\n");

  object.grid_boxes.clear();
  ReadStalls(object, settings_file);

  object.textures = TextureList{};
  ReadTextures(object.textures, texture_file, object.strings);
  std::printf("Texture file loaded.\n");
  if (LogOn(LogSwitch::strings)) {
    std::printf("Big willy style\n");
    object.strings.Dump();
  }

  object.fb_list.clear();
  ReadFb(object, fb_file, ctx.expected_fb_count);
}

// Stage 10, every SLU straight into the compiled track or in parts of whole sections. The
// messages of the t15 and trackpolys switches name pool slots and pieces, which a part numbers
// its own way until it is merged: with either switch on, the SLUs are built straight in.
bool BuildMeshes(CompileContext& ctx, PolygonContext& polygons, const MeshBuilding& building) {
  std::unique_ptr<Track3DO> part;
  if (building.sections_per_part > 0 && !LogOn(LogSwitch::t15) && !LogOn(LogSwitch::trackpolys)) {
    part = MakeMeshPart(ctx.object);
  }
  PolygonContext into_part{polygons.track, part ? *part : ctx.object, polygons.groove};
  int sections = 0;
  int section = -1;
  for (const Slu& slu : ctx.slus.slus) {
    if (part && slu.sid != section) {
      if (sections == building.sections_per_part) {
        MergeMeshPart(ctx.object, *part);
        sections = 0;
      }
      ++sections;
      section = slu.sid;
    }
    std::printf("SLU: %3d(%3d)/%3d\n", slu.id, slu.sid, ctx.slus.Count());
    if (!BuildSluMesh(into_part, slu)) return false;
  }
  if (part) MergeMeshPart(ctx.object, *part);
  return true;
}

}  // namespace

std::vector<VisEntry> BuildVisList(const SluList& slus) {
  std::vector<VisEntry> vis;
  const int count = slus.Count();
  int k = 0;
  // Each round appends one step; the round that finds the cursor past the last SLU is the last.
  for (int i = 0; k < count; ++i) {
    const double d = i * kVisStep;
    // "Not at or beyond d" rather than "below d", so that an end that is not a number cannot
    // hold the cursor forever.
    while (k < count && !(slus.slus[k].end >= d)) ++k;
    vis.push_back({i, k});
  }
  return vis;
}

int Compile(Track3DO& object, TrackDescription* track, const std::string& texture_file,
            const std::string& settings_file, const std::string& groove_file, const std::string& fb_file,
            const std::string& shadow_file, const MeshBuilding& building) {
  if (track == nullptr) return -1;
  CompileContext ctx(object, *track);
  ReadSideFiles(ctx, texture_file, settings_file, groove_file, fb_file, shadow_file);

  ctx.slus = BuildSluList(*track);
  std::printf("SLU List generated.\n");

  object.VisList = BuildVisList(ctx.slus);
  std::printf("VisList Generated.\n");

  // The mesh builders mark walls whose bands are not flat (Zero2 bit 0x4) for the rest of the run.
  PolygonContext polygons{*track, object, ctx.groove};
  if (!BuildMeshes(ctx, polygons, building)) return -1;
  std::printf("Polygons generated.\n");

  SetPSFBPtrs(object);
  std::printf("PSFB Pointers generated.\n");

  // The pools list no entries, only these headings.
  if (LogOn(LogSwitch::lists)) {
    std::printf("List of Vertices.\n");
    std::printf("List of Planes.\n");
  }
  if (LogOn(LogSwitch::t15)) {
    std::printf("T15's.\n");
    object.trackside->PrintPieces();
  }
  std::printf("Track generated.\n");
  return 0;
}

}  // namespace kurvex
