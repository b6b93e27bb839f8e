#pragma once
// The report the checks write, and the places they locate their findings at: the section and
// the wall's place in its section ("section 5, wall 3 of 8") for every form, and the line and
// column where the text form wrote it.

#include <cstdint>
#include <string>
#include <vector>

#include "track/track_description.h"
#include "track_check/finding.h"
#include "track_text/track_text.h"

namespace trackcheck {

class Findings {
 public:
  // text: what the description was read from, for its positions, or nullptr; name: its file.
  Findings(const kurvex::TrackDescription& td, const tracktext::TrackText* text, std::string name);

  // Each adds an error or a warning.
  void AtTrack(bool error, std::string what);  // the whole track, no place in it
  void AtTraces(bool error, std::string what);
  // where: "section N" when left empty.
  void AtSection(bool error, int section, std::string what, std::string where = {});
  // `wall` is the index in the track's list of walls of a wall that kurvex reads as one of the
  // section's (from its WallIdx); the finding is located where that wall was written.
  void AtWall(bool error, int section, std::int64_t wall, std::string what);
  // About a whole side file, named where the finding is.
  void InFile(bool error, const std::string& file, std::string what);

  // "wall 3 of 8": the place of the wall among the section's, counted from 1, never a file-wide
  // index. A wall kurvex takes from another section's stored walls says so.
  std::string WallName(int section, std::int64_t wall) const;
  // Where the walls written with `section` begin in the track's list.
  std::int64_t StoredStart(int section) const { return stored_start_[std::size_t(section)]; }

  CheckReport Take() { return std::move(report_); }

 private:
  void Add(bool error, std::string where, std::string what, int section, tracktext::TextPosition at);
  tracktext::TextPosition SectionAt(int section) const;

  const kurvex::TrackDescription& td_;
  const tracktext::TrackText* text_;
  std::string name_;
  std::vector<std::int64_t> stored_start_;  // per section, and the track's wall count last
  CheckReport report_;
};

// Numbers in messages: fixed decimals without "-0.000", metres, degrees, a plane point.
std::string Fixed(double value, int decimals);
std::string Metres(double value);
std::string Degrees(double value);
std::string Point(double x, double y);
// "section 5".
std::string SectionName(int section);

}  // namespace trackcheck
