#include "track/gtk_file.h"

#include <cstdio>
#include <filesystem>

#include "common/file_io.h"
#include "track/gtk_records.h"
#include "track/pseudo_random.h"

namespace kurvex {

namespace {

using gtk::WordToMetres;

// Large enough for any track; a bigger file is refused before it is read into memory.
constexpr std::size_t kMaxGtkSize = std::size_t(1) << 28;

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
  std::int64_t start_units = 0;
  td->sections.reserve(r.sections.size());
  for (const GtkRecordPair& p : r.sections) {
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

// A record whose words that carry no value are filler, drawn in word order as it is finished.
class FilledRecord {
 public:
  void Set(int word, std::int32_t value) {
    words_[word] = value;
    set_ |= 1u << word;
  }
  GtkRecord Finish() {
    for (int i = 0; i < 8; ++i) {
      if ((set_ & (1u << i)) == 0) {
        const int r1 = PseudoRandom();
        const int r2 = PseudoRandom();
        words_[i] = r1 * 65536 + r2;
      }
    }
    return words_;
  }

 private:
  GtkRecord words_{};
  unsigned set_ = 0;
};

// Builds the file's records in file order, so that the filler draws follow the file.
GtkRecords RecordsOf(const TrackDescription& td) {
  using gtk::MetresToWord;
  GtkRecords r;
  FilledRecord header;
  header.Set(gtk::kTraceCount, td.trace_count);
  header.Set(gtk::kSectionCount, td.SectionCount());
  r.header = header.Finish();
  for (int k = 0; k < 4; ++k) {
    FilledRecord traces;
    for (int j = 0; j < 4; ++j) traces.Set(2 * j, MetresToWord(td.Traces[4 * k + j]));
    r.traces[k] = traces.Finish();
  }
  for (const Elevation& e : td.elevations) {
    FilledRecord w;
    w.Set(gtk::kDelta1, e.units.delta1);
    w.Set(gtk::kDelta2, e.units.delta2);
    w.Set(gtk::kDelta3, e.units.delta3);
    w.Set(gtk::kAlt, e.units.Alt);
    w.Set(gtk::kXOrRadius, MetresToWord(e.x_or_radius));
    w.Set(gtk::kY, MetresToWord(e.y));
    r.elevations.push_back(w.Finish());
  }
  for (const Wall& wall : td.walls) {
    FilledRecord a, b;
    a.Set(gtk::kWallFrom, MetresToWord(wall.From));
    a.Set(gtk::kWallTo, MetresToWord(wall.To));
    a.Set(gtk::kWallSurface, wall.Surface);
    a.Set(gtk::kWallUnknown1, wall.Unknown1);
    b.Set(gtk::kWallHeight, MetresToWord(wall.Height));
    b.Set(gtk::kWallUnknown2, wall.Unknown2);
    b.Set(gtk::kWallZero1, wall.Zero1);
    b.Set(gtk::kWallZero2, wall.Zero2);
    GtkRecordPair& p = r.walls.emplace_back();
    p.a = a.Finish();
    p.b = b.Finish();
  }
  for (const Section& s : td.sections) {
    const gtk::SectionLayout& layout = gtk::LayoutOf(s.kind);
    FilledRecord a, b;
    a.Set(gtk::kKindWord, s.kind);
    a.Set(layout.length, MetresToWord(s.length));
    a.Set(layout.orientation, gtk::HeadingToWord(s.Orientation));
    if (!s.IsStraight()) {
      a.Set(layout.centre_x, MetresToWord(s.centre_x));
      a.Set(layout.centre_y, MetresToWord(s.centre_y));
      b.Set(layout.curvature, gtk::ArcToWord(s.Curvature));
    }
    b.Set(layout.trace_idx, s.TraceIdx);
    b.Set(layout.wall_count, s.WallCount);
    b.Set(layout.wall_idx, s.WallIdx);
    GtkRecordPair& p = r.sections.emplace_back();
    p.a = a.Finish();
    p.b = b.Finish();
  }
  return r;
}

}  // namespace

LoadResult LoadGtk(const std::string& path, const cipher::Key& key, TrackDescription* td) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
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
  TrackDescription loaded;
  loaded.trace_count = r.TraceCount();
  for (int i = 0; i < TrackDescription::kMaxTraces; ++i) loaded.Traces[i] = WordToMetres(r.traces[i / 4][2 * (i % 4)]);
  ReadElevations(r, &loaded);
  ReadSections(r, &loaded);
  ReadWalls(r, &loaded);
  loaded.DeriveGeometry();
  *td = std::move(loaded);
  return LoadResult::kLoaded;
}

bool WriteGk2(const TrackDescription& td, const std::string& path, const cipher::Key& key, std::string* err) {
  return common::WriteFileAtomically(path, EncodeGtk(RecordsOf(td), key), err);
}

}  // namespace kurvex
