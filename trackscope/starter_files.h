#pragma once
// The side files a new track needs to compile and look right, made from its track description:
// tuning values suited to its length and corners (.SET), a texture for every surface the
// compile looks up (.TEX), pit stalls and a starting grid near the start (.INI), FB lengths
// (.FB), open-sky shadowing (.SHW) and a groove along the middle of the road (.GRV). Every value
// is a starting point for the track maker to change by hand.

#include <string>
#include <vector>

#include "track/track_description.h"

namespace trackscope {

// One side file: its extension (upper case, no dot) and its text.
struct StarterFile {
  std::string extension;
  std::string text;
};

// A texture lookup a compile of the track makes: surface type, subtype and side (0 surface,
// 1 wall faces, 2 raised top, 3 underside, 4 start cap, 5 end cap, 6 ceiling).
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

// The word of a surface in texture names: road, kerb, grass, ..., wall2050 for a wall surface
// without one, surface12 for another.
std::string SurfaceWord(int surface);

// The texture name of a use: the surface's word (road, kerb, grass, wall2050, ...), "_N" for a
// subtype N other than 0, a suffix for faces, undersides, caps and ceilings, and ".mip".
std::string TextureName(const TextureUse& use);
// The name of the default line (surface 0): what any lookup not listed gets.
inline constexpr const char* kDefaultTextureName = "default.mip";

std::string StarterTuning(const kurvex::TrackDescription& td);
std::string StarterTextures(const kurvex::TrackDescription& td);
std::string StarterSettings(const kurvex::TrackDescription& td, const std::string& name);
std::string StarterFb(const kurvex::TrackDescription& td);
std::string StarterShadows(const kurvex::TrackDescription& td);
std::string StarterGroove(const kurvex::TrackDescription& td);

// All six for the track `name`, in the order SET, TEX, INI, FB, SHW, GRV.
std::vector<StarterFile> StarterFiles(const kurvex::TrackDescription& td, const std::string& name);

// The paths WriteStarterFiles wrote and those it left alone because they were there already.
struct StarterReport {
  std::vector<std::string> written;
  std::vector<std::string> skipped;
};

// Writes the starter files beside `gtk_path` (DIR/NAME.GTK gives DIR/NAME.SET and so on, the
// track's name being the file name without its extension), each atomically, never over a file
// that exists. False, with *err naming the file and the problem, when one cannot be written; the
// report then holds what was done before it.
bool WriteStarterFiles(const std::string& gtk_path, const kurvex::TrackDescription& td, StarterReport* report,
                       std::string* err);

}  // namespace trackscope
