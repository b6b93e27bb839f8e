#include "track_text/surface_names.h"

#include <charconv>

namespace tracktext {

namespace {

struct NamedSurface {
  const char* name;
  std::int32_t surface;
};

// The ground surfaces are named after the colours the compiler gives them, the markings after
// what they mark.
constexpr NamedSurface kNames[] = {
    {"road", 1},    {"concrete", 2}, {"kerb", 3},      {"grass", 4},       {"gravel", 5},    {"sand", 6},
    {"verge", 7},   {"closing", 10}, {"sfline", 4001}, {"gridbox", 4002}, {"groove", 4003},
};

// The bit the compiler tells a wall surface by.
constexpr std::int32_t kWallSurfaceBit = 0x800;

}  // namespace

const char* SurfaceName(std::int32_t surface) {
  for (const NamedSurface& n : kNames) {
    if (n.surface == surface) return n.name;
  }
  return nullptr;
}

std::string SurfaceWord(std::int32_t surface) {
  if (const char* name = SurfaceName(surface)) return name;
  return ((surface & kWallSurfaceBit) != 0 ? "wall" : "surface") + std::to_string(surface);
}

bool SurfaceOfWord(std::string_view word, std::int32_t* surface) {
  for (const NamedSurface& n : kNames) {
    if (word == n.name) return *surface = n.surface, true;
  }
  // A number after "wall" or "surface", spelt as SurfaceWord spells it ("wall02050" is not).
  const std::size_t digits = word.find_first_of("-0123456789");
  if (digits == std::string_view::npos) return false;
  std::int32_t number = 0;
  const auto [end, ec] = std::from_chars(word.data() + digits, word.data() + word.size(), number);
  if (ec != std::errc() || end != word.data() + word.size() || SurfaceWord(number) != word) return false;
  *surface = number;
  return true;
}

std::string KnownSurfaceWords() {
  std::string list;
  for (const NamedSurface& n : kNames) list += (list.empty() ? "" : ", ") + std::string(n.name);
  return list + "; wallN for a wall surface N, surfaceN for another; or the number";
}

}  // namespace tracktext
