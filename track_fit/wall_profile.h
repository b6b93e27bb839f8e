#pragma once
// The bands beside a fitted road, from the road's edge outwards on both sides: kerbs (in corners
// only, or everywhere, or nowhere), a verge, and a barrier, which is the track's outermost band.
// A person can give them as a small TOML file; every key may be left out:
//
//   road = 1                                  # the road's surface
//   kerb = { width = 1.0, surface = 3, zero2 = 0x200, where = "corners" }   # or "everywhere", "nowhere"
//   verge = { width = 8.0, surface = 4 }
//   barrier = { width = 1.0, surface = 2048, height = 1.0 }

#include <cstdint>
#include <string>
#include <string_view>

namespace trackfit {

struct Band {
  double width = 0;  // metres
  std::int32_t surface = 0;
  double height = 0;  // metres
  std::int32_t zero2 = 0;
};

enum class KerbPlaces { kCorners, kEverywhere, kNowhere };

struct WallProfile {
  std::int32_t road = 1;
  Band kerb{1.0, 3, 0, 0x200};
  KerbPlaces kerbs = KerbPlaces::kCorners;
  Band verge{8.0, 4, 0, 0};
  Band barrier{1.0, 2048, 1.0, 0};
};

// False with *error "NAME:LINE:COLUMN: what is wrong" for a mistake in the text.
bool ReadWallProfile(std::string_view text, const std::string& name, WallProfile* out, std::string* error);
bool ReadWallProfileFile(const std::string& path, WallProfile* out, std::string* error);

}  // namespace trackfit
