/*
 * Turns the pit stall lines of the settings file into starting grid boxes on the track. ReadStalls
 * loads the bytes, passes them to ReadStallsText and prints the list and closing message whether
 * or not loading worked. A malformed stall line ends the scan but keeps the boxes already added.
 */
#include "track/track_settings.h"

#include <cstdio>
#include <string_view>

#include "frontend/configuration.h"
#include "object/track3do.h"
#include "track/side_file.h"
#include "track/text_scanner.h"

namespace kurvex {

bool IsStallWord(std::string_view word) {
  // After the prefix only one digit, or a 1 and one digit, is accepted, so "stall_01" and
  // "stall_20" are refused.
  constexpr std::string_view kPrefix = "stall_";
  if (word.substr(0, kPrefix.size()) != kPrefix) return false;
  const std::string_view n = word.substr(kPrefix.size());
  if (n.size() == 1) return n[0] >= '0' && n[0] <= '9';
  return n.size() == 2 && n[0] == '1' && n[1] >= '0' && n[1] <= '9';
}

void AddGridBox(Track3DO& track, double lon, double lat) {
  track.grid_boxes.push_back({static_cast<int>(track.grid_boxes.size()), lon, lat});
}

void PrintGridBoxes(const Track3DO& track) {
  if (!LogOn(LogSwitch::trackgrid)) return;
  std::printf("%d Gridboxes: \n", static_cast<int>(track.grid_boxes.size()));
  for (const GridBox& b : track.grid_boxes) std::printf("[%3d]: %10.3f, %10.3f\n", b.id, b.lon, b.lat);
}

// The first word of every line is looked at (the rest of each line is skipped). The first block
// of stall lines, up to and including the first "stall_19", only arms the reading.
void ReadStallsText(Track3DO& track, std::span<const std::uint8_t> text, const std::string& file_name) {
  TextScanner scan(text);
  bool armed = false;
  std::string word;
  while (scan.Scan("%s", {&word}) == 1) {
    // This test comes before the arming below, so the first stall_19 makes no box itself. In the
    // inner Scan, %*s skips the "=" without counting it, which makes 2 the full result.
    if (armed && IsStallWord(word)) {
      float x = 0, y = 0;
      if (scan.Scan("%*s%f%f", {&x, &y}) != 2) {
        ReportStop(file_name, scan);
        return;
      }
      AddGridBox(track, x + 1.5, y);
    }
    if (!armed && word == "stall_19") armed = true;
    scan.Scan("%*[^\n]\n", {});
  }
}

void ReadStalls(Track3DO& track, const std::string& file_name) {
  std::vector<std::uint8_t> bytes;
  if (LoadSideFile(file_name, "Could not load .ini file - '" + file_name + "' - quite a big problem!\n", &bytes)) {
    ReadStallsText(track, bytes, file_name);
  }
  PrintGridBoxes(track);
  std::printf("Ini file loaded\n");
}

}  // namespace kurvex
