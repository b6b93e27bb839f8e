#pragma once
// The side files a new track needs to compile and look right, made from its track description:
// tuning values suited to its length and corners (.SET), a texture for every surface the
// compile looks up (.TEX), pit stalls and a starting grid near the start (.INI), FB lengths
// (.FB), open-sky shadowing (.SHW) and a groove along the middle of the road (.GRV). Every value
// is a starting point for the track maker to change by hand.

#include <string>
#include <vector>

#include "track/track_description.h"
#include "track_check/drawn_walls.h"

namespace trackscope {

// One side file: its extension (upper case, no dot) and its text.
struct StarterFile {
  std::string extension;
  std::string text;
};

// The texture lookups a compile of the track makes (track_check/drawn_walls.h).
using trackcheck::TextureUse;
using trackcheck::TextureUses;

// The texture name of a use: the surface's word as the text form names it (tracktext::SurfaceWord:
// road, kerb, grass, wall2050, ...), "_N" for a subtype N other than 0, a suffix for faces,
// undersides, caps and ceilings, and ".mip".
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
