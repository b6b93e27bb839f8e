#include "mesh/compile_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "common/console_output.h"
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
  common::ConsolePrint("Grooveadelic finished\n");

  ctx.shadows = ShadowList{};
  common::ConsolePrint("shadow constructed.\n");
  ReadShadows(ctx.shadows, shadow_file);
  common::ConsolePrint("Section shadowing file loaded.\n");

  ctx.expected_fb_count = ExpectedFbCount(ctx.track.total_length);

  const Tuning& tuning = Config().tuning;
  object.vertices = std::make_unique<VertexList>(tuning.vertex_bucket_capacity);
  object.planes = std::make_unique<PlaneList>(tuning.plane_bucket_capacity);
  object.trackside = std::make_unique<Trackside>();
  object.strings.Clear();
  common::ConsolePrint("Initial lists created\n");

  object.grid_boxes.clear();
  ReadStalls(object, settings_file);

  object.textures = TextureList{};
  ReadTextures(object.textures, texture_file, object.strings);
  common::ConsolePrint("Texture file loaded.\n");
  if (LogOn(LogSwitch::strings)) {
    common::ConsolePrint("Big willy style\n");
    object.strings.Dump();
  }

  object.fb_list.clear();
  ReadFb(object, fb_file, ctx.expected_fb_count);
}

// Whether no wall belongs to two sections: a part's sections then mark walls no other part reads.
bool SectionsOwnTheirWalls(const TrackDescription& track) {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
  for (const Section& s : track.sections) {
    if (s.WallCount > 0) ranges.emplace_back(s.WallIdx, std::int64_t{s.WallIdx} + s.WallCount);
  }
  std::sort(ranges.begin(), ranges.end());
  for (std::size_t i = 1; i < ranges.size(); ++i) {
    if (ranges[i].first < ranges[i - 1].second) return false;
  }
  return true;
}

// Stage 10, every SLU straight into the compiled track or in parts of whole sections. The
// messages of the t15 and trackpolys switches name pool slots and pieces, which a part numbers
// its own way until it is merged: with either switch on, the SLUs are built straight in.
bool BuildMeshes(CompileContext& ctx, PolygonContext& polygons, const MeshBuilding& building) {
  const auto build = [&](Track3DO& object, const Slu& slu) {
    common::ConsolePrint("SLU: %3d(%3d)/%3d\n", slu.id, slu.sid, ctx.slus.Count());
    PolygonContext into{polygons.track, object, polygons.groove};
    return BuildSluMesh(into, slu);
  };
  const bool numbered_log = LogOn(LogSwitch::t15) || LogOn(LogSwitch::trackpolys);
  if (numbered_log || (building.sections_per_part <= 0 && building.jobs <= 1)) {
    for (const Slu& slu : ctx.slus.slus) {
      if (!build(ctx.object, slu)) return false;
    }
    return true;
  }
  const int jobs = SectionsOwnTheirWalls(polygons.track) ? building.jobs : 1;
  const int sections = building.sections_per_part > 0 ? building.sections_per_part : kSectionsPerPart;
  return BuildInParts(ctx.object, ctx.slus, sections, jobs, build);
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
  common::ConsolePrint("SLU List generated.\n");

  object.VisList = BuildVisList(ctx.slus);
  common::ConsolePrint("VisList Generated.\n");

  // The mesh builders mark walls whose bands are not flat (Zero2 bit 0x4) for the rest of the run.
  PolygonContext polygons{*track, object, ctx.groove};
  if (!BuildMeshes(ctx, polygons, building)) return -1;
  common::ConsolePrint("Polygons generated.\n");

  SetPSFBPtrs(object);
  common::ConsolePrint("PSFB Pointers generated.\n");

  // The pools list no entries, only these headings.
  if (LogOn(LogSwitch::lists)) {
    common::ConsolePrint("List of Vertices.\n");
    common::ConsolePrint("List of Planes.\n");
  }
  if (LogOn(LogSwitch::t15)) {
    common::ConsolePrint("T15's.\n");
    object.trackside->PrintPieces();
  }
  common::ConsolePrint("Track generated.\n");
  return 0;
}

}  // namespace kurvex
