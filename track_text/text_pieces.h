#pragma once
// The pieces both forms of the text are written from, so that they spell every value alike.

#include <cstdint>
#include <string>
#include <vector>

#include "track/gtk_layout.h"

namespace tracktext {

// A length word in metres ("250.0").
std::string Metres(std::int32_t word);
// The heights of a trace: "[Alt, delta3, delta2, delta1]".
std::string HeightRow(const kurvex::LayoutTrace& t);
// "{ at = -8.0, surface = ..., height = 1.0 }" with the surface spelt as given.
std::string WallTable(const kurvex::LayoutWall& w, const std::string& surface);
// "key = [\n  item,\n  ...\n]\n".
std::string ListLines(const std::string& key, const std::vector<std::string>& items);

// "[track]" with the converted mark when asked for, the traces and the spare traces.
std::string TrackLines(const kurvex::TrackLayout& layout, bool mark);
// "[[section]]  # 3, from lon 487.080 m" (start in length units) and the kind.
std::string SectionHead(const kurvex::LayoutSection& s, int index, std::int64_t start);
// A corner's radius_y line, when a trace carries a word there.
std::string CarriedLine(const kurvex::LayoutSection& s);
// A straight's points and a corner's radii, written out.
std::string TraceGeometryLines(const kurvex::LayoutSection& s);

// The short form (track_text.h), with the converted mark when asked for.
std::string ShortTrackText(const kurvex::TrackLayout& layout, bool mark);

}  // namespace tracktext
