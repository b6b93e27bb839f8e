/*
 * Regroups the flat record tables of a track file into sections that own their traces and walls,
 * and flattens them again. Both directions visit elevations and walls in section order, which is
 * what keeps each record with its section. Going back to records also draws the filler, so the
 * order in which records are finished is part of the output.
 */
#include "track/gtk_layout.h"

#include <algorithm>
#include <cstddef>

namespace kurvex {

namespace {

// The values are matched to the members of LayoutTrace by position. All are 32-bit integers, so a
// changed member order would still compile and silently swap values.
LayoutTrace TraceOfRecord(const GtkRecord& w) {
  return {w[gtk::kDelta1], w[gtk::kDelta2], w[gtk::kDelta3], w[gtk::kAlt], w[gtk::kXOrRadius], w[gtk::kY]};
}

LayoutWall WallOfRecords(const GtkRecordPair& p) {
  return {p.a[gtk::kWallFrom],     p.a[gtk::kWallTo],     p.a[gtk::kWallSurface], p.a[gtk::kWallUnknown1],
          p.b[gtk::kWallHeight],   p.b[gtk::kWallUnknown2], p.b[gtk::kWallZero1],  p.b[gtk::kWallZero2]};
}

}  // namespace

TrackLayout LayoutOfRecords(const GtkRecords& records) {
  TrackLayout layout;
  layout.trace_count = records.TraceCount();
  // All sixteen slots are copied, including those past trace_count, so unused positions survive
  // the round trip.
  for (int i = 0; i < gtk::kMaxTraces; ++i) layout.Traces[i] = records.traces[i / 4][2 * (i % 4)];
  const std::size_t traces = static_cast<std::size_t>(layout.trace_count);
  std::size_t next_wall = 0;
  layout.sections.reserve(records.sections.size());
  for (std::size_t s = 0; s < records.sections.size(); ++s) {
    const GtkRecordPair& p = records.sections[s];
    const gtk::SectionLayout& at = gtk::LayoutOf(p.a[gtk::kKindWord]);
    LayoutSection section;
    section.kind = p.a[gtk::kKindWord];
    section.length = p.a[at.length];
    section.Orientation = p.a[at.orientation];
    if (!section.IsStraight()) {
      section.centre_x = p.a[at.centre_x];
      section.centre_y = p.a[at.centre_y];
      section.Curvature = p.b[at.curvature];
    }
    section.TraceIdx = p.b[at.trace_idx];
    section.WallIdx = p.b[at.wall_idx];
    // Section s starts at record s * traces; with 2 traces, section 3 takes records 6 and 7. A
    // list that is too short gives fewer traces rather than a read past its end.
    for (std::size_t t = 0; t < traces && s * traces + t < records.elevations.size(); ++t) {
      section.traces.push_back(TraceOfRecord(records.elevations[s * traces + t]));
    }
    // Clamped before the cast, since -1 as an unsigned size would ask for every remaining wall.
    const std::size_t count = static_cast<std::size_t>(std::max(p.b[at.wall_count], 0));
    for (std::size_t i = 0; i < count && next_wall < records.walls.size(); ++i) {
      section.walls.push_back(WallOfRecords(records.walls[next_wall++]));
    }
    layout.sections.push_back(std::move(section));
  }
  return layout;
}

// Each Finish call uses up draws, so header, trace positions, elevations, walls and sections must
// be finished in this order; swapping two loops would change the filler of the records after them.
// The head and the gap keep their defaults.
GtkRecords RecordsOfLayout(const TrackLayout& layout, PseudoRandomSequence& draws) {
  GtkRecords r;
  FilledRecord header;
  header.Set(gtk::kTraceCount, layout.trace_count);
  header.Set(gtk::kSectionCount, static_cast<std::int32_t>(layout.sections.size()));
  r.header = header.Finish(draws);
  for (int k = 0; k < 4; ++k) {
    FilledRecord traces;
    // Only the even words are set; the four odd ones become filler and take eight draws per
    // record.
    for (int j = 0; j < 4; ++j) traces.Set(2 * j, layout.Traces[4 * k + j]);
    r.traces[k] = traces.Finish(draws);
  }
  for (const LayoutSection& s : layout.sections) {
    for (const LayoutTrace& t : s.traces) {
      FilledRecord w;
      w.Set(gtk::kDelta1, t.delta1);
      w.Set(gtk::kDelta2, t.delta2);
      w.Set(gtk::kDelta3, t.delta3);
      w.Set(gtk::kAlt, t.Alt);
      w.Set(gtk::kXOrRadius, t.x_or_radius);
      w.Set(gtk::kY, t.y);
      r.elevations.push_back(w.Finish(draws));
    }
  }
  for (const LayoutSection& s : layout.sections) {
    for (const LayoutWall& wall : s.walls) {
      FilledRecord a, b;
      a.Set(gtk::kWallFrom, wall.From);
      a.Set(gtk::kWallTo, wall.To);
      a.Set(gtk::kWallSurface, wall.Surface);
      a.Set(gtk::kWallUnknown1, wall.Unknown1);
      b.Set(gtk::kWallHeight, wall.Height);
      b.Set(gtk::kWallUnknown2, wall.Unknown2);
      b.Set(gtk::kWallZero1, wall.Zero1);
      b.Set(gtk::kWallZero2, wall.Zero2);
      GtkRecordPair& p = r.walls.emplace_back();
      // Two statements, so that the first record of the pair draws its filler before the second.
      p.a = a.Finish(draws);
      p.b = b.Finish(draws);
    }
  }
  for (const LayoutSection& s : layout.sections) {
    const gtk::SectionLayout& at = gtk::LayoutOf(s.kind);
    FilledRecord a, b;
    a.Set(gtk::kKindWord, s.kind);
    a.Set(at.length, s.length);
    a.Set(at.orientation, s.Orientation);
    // A straight has no centre or curvature, and the words it leaves unset are filled from the
    // sequence.
    if (!s.IsStraight()) {
      a.Set(at.centre_x, s.centre_x);
      a.Set(at.centre_y, s.centre_y);
      b.Set(at.curvature, s.Curvature);
    }
    b.Set(at.trace_idx, s.TraceIdx);
    // Counted from the walls actually held, so the count agrees with the wall records written
    // above; WallIdx is passed on unchanged.
    b.Set(at.wall_count, static_cast<std::int32_t>(s.walls.size()));
    b.Set(at.wall_idx, s.WallIdx);
    GtkRecordPair& p = r.sections.emplace_back();
    p.a = a.Finish(draws);
    p.b = b.Finish(draws);
  }
  return r;
}

}  // namespace kurvex
