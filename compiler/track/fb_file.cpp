/*
 * Reads FB lines from a side file or from bytes already in memory and appends them to the track
 * object's FB list. Both readers pass their reading step to one frame, which looks up the lists
 * switch once, prints the opening and closing messages and hands the switch on for the per-entry
 * log. Entries read before a bad line stay in the list.
 */
#include "track/fb_file.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "frontend/configuration.h"
#include "object/track3do.h"
#include "track/side_file.h"
#include "track/text_scanner.h"

namespace kurvex {
namespace {

// Feet per metre over 128.
constexpr double kFbPerMetre = 0.025631561679790024;

void ReadEntries(Track3DO& track, std::span<const std::uint8_t> text, const std::string& file_name, bool log) {
  TextScanner scan(text);
  for (int id = 0;; ++id) {
    float f = 0, b = 0, blf = 0, flb = 0;
    const int n = scan.Scan("%f %f %f %f\n", {&f, &b, &blf, &flb});
    // Tested before the field count, so that a normal end of the text leaves without a stop
    // message.
    if (n == kScanEnd) break;
    if (n < 4) {
      ReportStop(file_name, scan);
      break;
    }
    if (log) std::printf("Adding FB id %4d. F=%8.4f, B=%8.4f, BlF=%8.3f, FlB=%8.4f\n", id, f, b, blf, flb);
    // Stored order differs from file order: the line "1 2 3 4" is kept as 1, 3, 2, 4.
    track.fb_list.push_back({f, blf, b, flb});
  }
}

// The reader's opening and closing messages around `read_entries`(log).
template <typename ReadEntriesFn>
void Framed(Track3DO& track, int expected_count, ReadEntriesFn read_entries) {
  const bool log = LogOn(LogSwitch::lists);
  if (log) std::printf("Adding %d FB's\n", expected_count);
  // The list may already hold entries, so the closing count is the growth during this call.
  const std::size_t before = track.fb_list.size();
  read_entries(log);
  if (log) std::printf("Added %d FB's\n", static_cast<int>(track.fb_list.size() - before));
  std::printf("FB file loaded.\n");
}

}  // namespace

int ExpectedFbCount(double track_length) {
  // For 1500 m the product is about 38.45, which gives 38.
  const double n = std::trunc(track_length * kFbPerMetre);
  // The negated comparison also catches NaN, for which n > 0 is false.
  if (!(n > 0)) return 0;
  // Converting a double beyond the int range is undefined, hence the clamp before the cast.
  return n < std::numeric_limits<int>::max() ? static_cast<int>(n) : std::numeric_limits<int>::max();
}

void ReadFb(Track3DO& track, const std::string& file_name, int expected_count) {
  Framed(track, expected_count, [&](bool log) {
    std::vector<std::uint8_t> bytes;
    if (LoadSideFile(file_name, "Error opening FB file: '" + file_name + "'\n", &bytes)) {
      ReadEntries(track, bytes, file_name, log);
    }
  });
}

void ReadFbText(Track3DO& track, std::span<const std::uint8_t> text, const std::string& file_name,
                int expected_count) {
  Framed(track, expected_count, [&](bool log) { ReadEntries(track, text, file_name, log); });
}

}  // namespace kurvex
