/*
 * Collects findings and gives each one a readable place and, when the track came from text, a line
 * and column. The At... methods build the label and position and pass them to the private Add,
 * which fills report_. Walls are located through stored_start_, built once in the constructor,
 * because a section may read walls that were written with another section. The description and
 * text are held by reference and pointer, so both must outlive this object.
 */
#include "track_check/findings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace trackcheck {

Findings::Findings(const kurvex::TrackDescription& td, const tracktext::TrackText* text, std::string name)
    : td_(td), text_(text), name_(std::move(name)) {
  // A section's stored walls follow those of the sections before it, as many as its count.
  stored_start_.reserve(td.sections.size() + 1);
  std::int64_t next = 0;
  for (const kurvex::Section& s : td.sections) {
    stored_start_.push_back(next);
    // A negative count adds nothing, so the starts never decrease, as the binary searches need.
    // Counts 3, 0, 4 give starts 0, 3, 3, 7.
    next += std::max(s.WallCount, 0);
  }
  stored_start_.push_back(next);
}

void Findings::Add(bool error, std::string where, std::string what, int section, tracktext::TextPosition at) {
  Finding f{error, std::move(where), std::move(what), section, {}, 0, 0};
  // Otherwise file stays empty and CheckReportText prints no place.
  if (text_ != nullptr && at.line > 0) {
    f.file = name_;
    f.line = at.line;
    f.column = at.column;
  }
  report_.Add(std::move(f));
}

tracktext::TextPosition Findings::SectionAt(int section) const {
  if (text_ == nullptr || section < 0 || std::size_t(section) >= text_->sections.size()) return {};
  return text_->sections[std::size_t(section)];
}

void Findings::AtTrack(bool error, std::string what) { Add(error, "track", std::move(what), -1, {}); }

void Findings::AtTraces(bool error, std::string what) {
  Add(error, "traces", std::move(what), -1, text_ != nullptr ? text_->traces : tracktext::TextPosition{});
}

void Findings::AtSection(bool error, int section, std::string what, std::string where) {
  // A given label replaces only the name; the position is still the section's.
  Add(error, where.empty() ? SectionName(section) : std::move(where), std::move(what), section, SectionAt(section));
}

void Findings::AtWall(bool error, int section, std::int64_t wall, std::string what) {
  // The section the wall was written with, and its place there.
  const auto after = std::upper_bound(stored_start_.begin(), stored_start_.end() - 1, wall);
  // The section's own position remains the fallback when the wall has none in the text.
  tracktext::TextPosition at = SectionAt(section);
  if (after != stored_start_.begin() && wall >= 0 && wall < stored_start_.back()) {
    const std::size_t owner = std::size_t(after - stored_start_.begin()) - 1;
    const std::size_t k = std::size_t(wall - stored_start_[owner]);
    if (text_ != nullptr && owner < text_->walls.size() && k < text_->walls[owner].size()) at = text_->walls[owner][k];
  }
  Add(error, SectionName(section) + ", " + WallName(section, wall), std::move(what), section, at);
}

void Findings::InFile(bool error, const std::string& file, std::string what) {
  // Skips the private Add, which would attach the track text's file name to a finding about
  // another file.
  report_.Add({error, file, std::move(what), -1});
}

std::string Findings::WallName(int section, std::int64_t wall) const {
  // Indexed unchecked, unlike in SectionAt, so section must be valid here.
  const kurvex::Section& s = td_.sections[std::size_t(section)];
  std::string name = "wall " + std::to_string(wall - s.WallIdx + 1) + " of " + std::to_string(s.WallCount);
  const std::int64_t stored = stored_start_[std::size_t(section)];
  const std::int64_t end = stored_start_[std::size_t(section) + 1];
  if (wall >= 0 && wall < stored_start_.back() && (wall < stored || wall >= end)) {
    // The last section starting at or before the wall owns it, which passes over empty ones: with
    // starts 0, 3, 3, wall 3 belongs to section 2. If section 2 (4 walls) has WallIdx 1, wall 1
    // reads "wall 1 of 4 (stored as section 0's wall 2 of 3)".
    const auto after = std::upper_bound(stored_start_.begin(), stored_start_.end() - 1, wall);
    const int owner = int(after - stored_start_.begin()) - 1;
    const kurvex::Section& o = td_.sections[std::size_t(owner)];
    name += " (stored as " + SectionName(owner) + "'s wall " + std::to_string(wall - stored_start_[std::size_t(owner)] + 1) +
            " of " + std::to_string(o.WallCount) + ")";
  }
  return name;
}

std::string Fixed(double value, int decimals) {
  // The limit is half a unit of the last decimal: with 3 decimals, -0.0004 becomes 0.
  if (std::fabs(value) < 0.5 * std::pow(10.0, -decimals)) value = 0;  // no "-0.000"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Metres(double value) { return Fixed(value, 3) + " m"; }
std::string Degrees(double value) { return Fixed(value, 3) + " degrees"; }

std::string Point(double x, double y) {
  // Appended, not "(" + std::string: GCC 12 at -O2 warns wrongly (-Wrestrict) about that.
  std::string text = "(";
  text += Fixed(x, 3);
  text += ", ";
  text += Fixed(y, 3);
  text += ')';
  return text;
}

std::string SectionName(int section) { return "section " + std::to_string(section); }

}  // namespace trackcheck
