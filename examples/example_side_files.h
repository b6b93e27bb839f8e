#pragma once
// The example track's side files, made from the track itself: the groove along a racing line
// (.GRV), the section shadowing (.SHW), the settings with the pit stalls and the starting grid
// (.INI), the textures of every surface the track's walls, markings, grid boxes and groove use
// (.TEX) and the FB lengths (.FB).

#include <string>

#include "track/track_description.h"

namespace example {

// The example track as the compiler loads it.
kurvex::TrackDescription LoadedExampleTrack();

std::string ExampleGroove(const kurvex::TrackDescription& track);
std::string ExampleShadows(const kurvex::TrackDescription& track);
std::string ExampleSettings();
std::string ExampleTextures();
std::string ExampleFb(const kurvex::TrackDescription& track);

// Writes all five as DIR/example.GRV, .SHW, .INI, .TEX and .FB. False, with *err naming the
// file, when one cannot be written.
bool WriteExampleSideFiles(const std::string& dir, std::string* err);

}  // namespace example
