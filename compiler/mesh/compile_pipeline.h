#pragma once
// Compiling a validated track description into the content of a compiled track object. The
// stages, in the order they run, each ending with its message:
//
//    1  groove file -> GrooveIndex                        "Grooveadelic finished"
//    2  section shadowing file -> ShadowList              "Section shadowing file loaded."
//    3  the FB count the track's length asks for
//    4  vertex and plane pools, Trackside store, strings  "Initial lists created"
//    5  settings file -> grid box list                    "Ini file loaded"
//    6  texture file -> TextureList, names -> strings     "Texture file loaded."
//    7  FB file -> FB list                                "FB file loaded."
//    8  sections -> SLU list                              "SLU List generated."
//    9  SLU list -> VisList                               "VisList Generated."
//   10  every SLU -> its mesh, pieces, trees, entry       "SLU: id(section)/count" each
//   11                                                     "Polygons generated."
//   12  pieces linked around the track, TFOList            "PSFB Pointers generated."
//   13  pool headings (lists), 14 piece dump (t15)         "Track generated."

#include <string>
#include <vector>

#include "mesh/slu.h"
#include "object/track3do.h"
#include "track/groove.h"
#include "track/shadow_list.h"
#include "track/track_description.h"

namespace kurvex {

// What the stages of one compile share besides the compiled track object.
struct CompileContext {
  CompileContext(Track3DO& object_, const TrackDescription& track_)
      : object(object_), track(track_), groove(track_.total_length) {}

  Track3DO& object;
  const TrackDescription& track;
  GrooveIndex groove;
  ShadowList shadows;
  int expected_fb_count = 0;
  SluList slus;
};

// How stage 10 builds the SLU meshes: straight into the compiled track, or the SLUs of each
// run of whole sections into a part of their own, merged in track order (mesh/mesh_parts.h),
// which gives the same track and log.
struct MeshBuilding {
  // 0: straight in when jobs is 1, else kSectionsPerPart.
  int sections_per_part = 0;
  // Threads that build the parts, the compiling thread among them; 1: the compiling thread alone.
  int jobs = 1;
};
// Four sections (some 1,500 polygons on the example's kind of track) make a part whose pools
// stay in the cache while it is built, and few enough parts that handing them over costs little.
inline constexpr int kSectionsPerPart = 4;

// Runs the stages into `object` (a fresh one) with the side files of these names (.TEX, .INI,
// .GRV, .FB, .SHW). Returns 0, or -1 when no track is given or when a section's mesh cannot be
// built (its message names the section). The track's walls may gain the Zero2 bit 0x4.
int Compile(Track3DO& object, TrackDescription* track, const std::string& texture_file,
            const std::string& settings_file, const std::string& groove_file, const std::string& fb_file,
            const std::string& shadow_file, const MeshBuilding& building = {});

// Length of one VisList step: 2^18 file units.
inline constexpr double kVisStep = 13.3169152;

// The VisList: for step i = 0, 1, ... (lon 13.3169152 i) the index of the first SLU whose end
// is not below that lon, up to and including the first step past the last SLU, which gets the
// SLU count.
std::vector<VisEntry> BuildVisList(const SluList& slus);

}  // namespace kurvex
