#pragma once
// A track description word for word: the values of every record of a .GTK without its filler,
// grouped as a person reads a track (each section with its traces and its walls). It turns into
// the file's records and back without losing a value; the .GK2 writer and the text form of a
// track description both go through it.

#include <array>
#include <cstdint>
#include <vector>

#include "track/gtk_records.h"

namespace kurvex {

// A wall: the line from From (section start) to To (section end) and the band to its left.
struct LayoutWall {
  std::int32_t From = 0;  // length units
  std::int32_t To = 0;    // length units
  std::int32_t Surface = 0;
  std::int32_t Unknown1 = 0;
  std::int32_t Height = 0;  // length units
  std::int32_t Unknown2 = 0;
  std::int32_t Zero1 = 0;
  std::int32_t Zero2 = 0;
  bool operator==(const LayoutWall&) const = default;
};

// The elevation record of one trace in one section: the height at fraction u of the section is
// Alt + delta3 u + delta2 u^2 + delta1 u^3 (length units). x_or_radius and y: a straight's trace
// point at its start; a corner's signed trace radius and a word carried along.
struct LayoutTrace {
  std::int32_t delta1 = 0;
  std::int32_t delta2 = 0;
  std::int32_t delta3 = 0;
  std::int32_t Alt = 0;
  std::int32_t x_or_radius = 0;
  std::int32_t y = 0;
  bool operator==(const LayoutTrace&) const = default;
};

struct LayoutSection {
  std::int32_t kind = gtk::kStraight;  // every kind but 1 has the corner layout
  std::int32_t length = 0;                      // length units
  std::int32_t Orientation = 0;                 // heading units
  std::int32_t centre_x = 0;                    // corner layout, length units
  std::int32_t centre_y = 0;                    // corner layout, length units
  std::int32_t Curvature = 0;                   // corner layout, arc units
  std::int32_t TraceIdx = 0;
  std::int32_t WallIdx = 0;
  std::vector<LayoutTrace> traces;  // one per trace
  std::vector<LayoutWall> walls;    // their number is the section's WallCount

  bool IsStraight() const { return kind == gtk::kStraight; }
  bool operator==(const LayoutSection&) const = default;
};

struct TrackLayout {
  int trace_count = 0;                                        // T
  std::array<std::int32_t, gtk::kMaxTraces> Traces{};  // length units; the first T are used
  std::vector<LayoutSection> sections;
  bool operator==(const TrackLayout&) const = default;
};

// The layout of decoded records (see kurvex::DecodeGtk). Each section takes the walls that
// follow those of the sections before it, as many as its wall count; its WallIdx is kept as
// stored.
TrackLayout LayoutOfRecords(const GtkRecords& records);

// The records of a layout in file order, the filler drawn from `draws` record by record in that
// order. Drawn from a fresh sequence, the filler is that of a .GK2 the compiler writes.
GtkRecords RecordsOfLayout(const TrackLayout& layout, PseudoRandomSequence& draws);

}  // namespace kurvex
