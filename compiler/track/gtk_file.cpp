/*
 * Converts decoded track records into a TrackDescription in metres and degrees, and a description
 * back into the file's integer words. Loading runs from path to bytes to GtkRecords to
 * description, and the readers lean on the decoder having refused a track without traces or
 * sections. They share the half-built description: walls are matched against sections already
 * read, and the geometry is derived last. Writing goes through a TrackLayout and truncates metre
 * values to whole units, so loading and writing again can change a length by one unit.
 */
#include "track/gtk_file.h"

#include <cstdio>
#include <filesystem>

#include "common/file_io.h"
#include "track/gtk_layout.h"
#include "track/gtk_records.h"
#include "track/pseudo_random.h"

namespace kurvex {

namespace {

using gtk::WordToMetres;

// Large enough for any track; a bigger file is refused before it is read into memory.
constexpr std::size_t kMaxGtkSize = std::size_t(1) << 28;

// Records lie section by section with one per trace, so the running index divided by the trace
// count gives the section: with 2 traces, index 3 is trace 1 of section 1.
void ReadElevations(const GtkRecords& r, TrackDescription* td) {
  const int traces = td->trace_count;
  td->elevations.reserve(r.elevations.size());
  for (const GtkRecord& w : r.elevations) {
    Elevation e;
    e.index = td->ElevationCount();
    e.section = e.index / traces;
    e.SetCoefficients(w[gtk::kDelta1], w[gtk::kDelta2], w[gtk::kDelta3], w[gtk::kAlt]);
    e.x_or_radius = WordToMetres(w[gtk::kXOrRadius]);
    e.y = WordToMetres(w[gtk::kY]);
    td->elevations.push_back(e);
  }
}

void ReadSections(const GtkRecords& r, TrackDescription* td) {
  // Starts are summed as 64-bit units and converted once per section, so rounding does not build
  // up along the track.
  std::int64_t start_units = 0;
  td->sections.reserve(r.sections.size());
  for (const GtkRecordPair& p : r.sections) {
    // The kind decides where each value lies (word 3 is the length of a straight but the heading
    // of a corner), so the layout is looked up before other words are read.
    const gtk::SectionLayout& layout = gtk::LayoutOf(p.a[gtk::kKindWord]);
    Section s;
    s.index = td->SectionCount();
    s.kind = p.a[gtk::kKindWord];
    s.start_units = start_units;
    s.start = static_cast<double>(start_units) * gtk::kMetresPerUnit;
    s.length_units = p.a[layout.length];
    s.length = WordToMetres(s.length_units);
    s.end = s.start + s.length;
    s.Orientation = gtk::WordToHeading(p.a[layout.orientation]);
    if (s.IsStraight()) {
      SetStraightCornerFields(s);
    } else {
      s.Curvature = gtk::WordToArc(p.b[layout.curvature]);
      s.centre_x = WordToMetres(p.a[layout.centre_x]);
      s.centre_y = WordToMetres(p.a[layout.centre_y]);
    }
    s.TraceIdx = p.b[layout.trace_idx];
    s.WallCount = p.b[layout.wall_count];
    s.WallIdx = p.b[layout.wall_idx];
    start_units += s.length_units;
    td->sections.push_back(s);
  }
  td->total_length = static_cast<double>(start_units) * gtk::kMetresPerUnit;
}

// Each wall belongs to the section whose range holds its index, found by a cursor that moves on
// by at most one section per wall (and never past the last section).
void ReadWalls(const GtkRecords& r, TrackDescription* td) {
  // A section without walls can still catch one: with two walls in section 0, none in section 1
  // and one in section 2, wall 2 falls outside section 0 and the single step leaves it at section
  // 1.
  int cursor = 0;
  td->walls.reserve(r.walls.size());
  for (const GtkRecordPair& p : r.walls) {
    Wall w;
    w.index = td->WallCount();
    const Section& at = td->sections[cursor];
    const bool inside = w.index >= at.WallIdx && w.index < std::int64_t(at.WallIdx) + at.WallCount;
    if (!inside && cursor + 1 < td->SectionCount()) ++cursor;
    w.section = cursor;
    w.From = WordToMetres(p.a[gtk::kWallFrom]);
    w.To = WordToMetres(p.a[gtk::kWallTo]);
    w.Surface = p.a[gtk::kWallSurface];
    w.Unknown1 = p.a[gtk::kWallUnknown1];
    w.Unknown1_metres = WordToMetres(w.Unknown1);
    w.Height = WordToMetres(p.b[gtk::kWallHeight]);
    w.Unknown2 = p.b[gtk::kWallUnknown2];
    w.Unknown2_metres = WordToMetres(w.Unknown2);
    w.Zero1 = p.b[gtk::kWallZero1];
    w.Zero2 = p.b[gtk::kWallZero2];
    td->walls.push_back(w);
  }
}

}  // namespace

LoadResult LoadGtk(const std::string& path, const cipher::Key& key, TrackDescription* td) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // On an error file_size returns the largest value of its type, so ec must be tested first; a
  // missing file then falls through to the read below, which reports it.
  if (!ec && size > kMaxGtkSize) {
    std::printf("Bad GTK: '%s': the file has %ju bytes, more than a track description can have (%zu)\n",
                path.c_str(), size, kMaxGtkSize);
    return LoadResult::kMalformed;
  }
  std::vector<std::uint8_t> bytes;
  std::string err;
  if (!common::ReadWholeFile(path, &bytes, &err, kMaxGtkSize)) {
    std::printf("Cannot open GTK: '%s'\n", path.c_str());
    return LoadResult::kCannotOpen;
  }
  return LoadGtkBytes(bytes, path, key, td);
}

LoadResult LoadGtkBytes(std::span<const std::uint8_t> bytes, const std::string& name, const cipher::Key& key,
                        TrackDescription* td) {
  GtkRecords r;
  std::string problem;
  if (!DecodeGtk(bytes, key, &r, &problem)) {
    std::printf("Bad GTK: '%s': %s\n", name.c_str(), problem.c_str());
    return LoadResult::kMalformed;
  }
  *td = DescriptionOfRecords(r);
  return LoadResult::kLoaded;
}

TrackDescription DescriptionOfRecords(const GtkRecords& r) {
  TrackDescription loaded;
  loaded.trace_count = r.TraceCount();
  // Four positions share a record, in its even words: trace 5 is word 2 of the second record.
  for (int i = 0; i < TrackDescription::kMaxTraces; ++i) loaded.Traces[i] = WordToMetres(r.traces[i / 4][2 * (i % 4)]);
  ReadElevations(r, &loaded);
  ReadSections(r, &loaded);
  ReadWalls(r, &loaded);
  loaded.DeriveGeometry();
  return loaded;
}

// The filler continues the process-wide sequence, so identical output needs that sequence reset
// before each write.
bool WriteGk2(const TrackDescription& td, const std::string& path, const cipher::Key& key, std::string* err) {
  return common::WriteFileAtomically(path, EncodeGtk(RecordsOfLayout(LayoutOfDescription(td), ProcessRandom()), key), err);
}

}  // namespace kurvex

namespace kurvex {

TrackLayout LayoutOfDescription(const TrackDescription& td) {
  using gtk::MetresToWord;
  TrackLayout layout;
  layout.trace_count = td.trace_count;
  for (int i = 0; i < TrackDescription::kMaxTraces; ++i) layout.Traces[i] = MetresToWord(td.Traces[i]);
  std::size_t next_wall = 0;
  for (const Section& s : td.sections) {
    LayoutSection& out = layout.sections.emplace_back();
    out.kind = s.kind;
    // Taken from the metre value rather than length_units, so 100 units can come out as 99.
    out.length = MetresToWord(s.length);
    out.Orientation = gtk::HeadingToWord(s.Orientation);
    if (!s.IsStraight()) {
      out.centre_x = MetresToWord(s.centre_x);
      out.centre_y = MetresToWord(s.centre_y);
      out.Curvature = gtk::ArcToWord(s.Curvature);
    }
    out.TraceIdx = s.TraceIdx;
    out.WallIdx = s.WallIdx;
    for (int t = 0; t < td.trace_count; ++t) {
      const Elevation& e = td.ElevationAt(s.index, t);
      out.traces.push_back({e.units.delta1, e.units.delta2, e.units.delta3, e.units.Alt, MetresToWord(e.x_or_radius),
                            MetresToWord(e.y)});
    }
    // Walls are handed out in stored order by count, not looked up through WallIdx; the second
    // condition stops at the end of the list if the counts ask for more.
    for (std::int32_t i = 0; i < s.WallCount && next_wall < td.walls.size(); ++i) {
      const Wall& w = td.walls[next_wall++];
      out.walls.push_back({MetresToWord(w.From), MetresToWord(w.To), w.Surface, w.Unknown1, MetresToWord(w.Height),
                           w.Unknown2, w.Zero1, w.Zero2});
    }
  }
  return layout;
}

}  // namespace kurvex
