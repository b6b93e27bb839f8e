/*
 * Formats the sets of a track as list text and writes that text to disk in one call, so a failed
 * format or write is kept apart from the track, which is only read.
 */
#include "trackside/trackside_export.h"

#include <cstdio>

#include "common/file_io.h"
#include "object/track3do.h"
#include "trackside/trackside.h"

namespace kurvex {
namespace {

template <class... Args>
void Append(std::string& text, const char* format, Args... args) {
  // The first call only measures. The extra byte holds the terminator that snprintf writes, and
  // pop_back drops it.
  const int n = std::snprintf(nullptr, 0, format, args...);
  const std::size_t at = text.size();
  text.resize(at + std::size_t(n) + 1);
  std::snprintf(text.data() + at, std::size_t(n) + 1, format, args...);
  text.pop_back();
}

}  // namespace

std::string TsoText(const Track3DO& track) {
  const auto& sets = track.trackside->Sets();
  std::string text;
  Append(text, "# Trackside 'Sets': %d\n", static_cast<int>(sets.size()));
  text += "Set List\n";
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const Placement& t = sets[i].transform;
    const std::string name = track.strings.StringAt(sets[i].name_offset);
    // Mode 1 makes the loader take x, y, z as absolute.
    Append(text, "[%5d]: %d, %10.3f, %10.3f, %10.3f, %10.3f, %10.3f, %10.3f, %10.3f, %s\n",
           static_cast<int>(i), 1, t.x, t.y, t.z, t.rot1, t.rot2, t.rot3, t.scale, name.c_str());
  }
  return text;
}

bool ExportTso(const Track3DO& track, const std::string& path, std::string* err) {
  return common::WriteFileAtomically(path, TsoText(track), err);
}

}  // namespace kurvex
