#pragma once
// The rules by which the text form fills in what a text leaves out, in one place for the reader
// that fills and the writer that leaves out only what the reader fills back the same.

#include <cmath>
#include <cstdint>
#include <numbers>

#include "track/gtk_layout.h"

namespace tracktext {

// The radius of a corner's centre line given by its length and arc (metres, degrees; arc != 0).
inline double RadiusOfLength(double metres, double arc) { return metres / (std::fabs(arc) * std::numbers::pi / 180.0); }

// Where a trace's heights end (length units): its height at the end of the section.
inline std::int64_t EndHeight(const kurvex::LayoutTrace& t) {
  return std::int64_t(t.Alt) + t.delta3 + t.delta2 + t.delta1;
}

// The TraceIdx of section `index`: its first elevation record.
inline std::int64_t ChainedTraceIdx(int trace_count, int index) { return std::int64_t(trace_count) * index; }

// Whether a section's heights are those a text without heights gets: level where the traces of
// `before` end, or at 0 without one.
inline bool IsLevelAfter(const kurvex::LayoutSection& s, const kurvex::LayoutSection* before) {
  for (std::size_t i = 0; i < s.traces.size(); ++i) {
    const kurvex::LayoutTrace& t = s.traces[i];
    const std::int64_t level = before != nullptr ? EndHeight(before->traces[i]) : 0;
    if (t.Alt != level || t.delta1 != 0 || t.delta2 != 0 || t.delta3 != 0) return false;
  }
  return true;
}

}  // namespace tracktext
