/*
 * Turns a course described in metres and degrees into the raw records of a track file. The Add
 * methods collect sections, with the pen supplying the geometry of straights and corners, and
 * nothing is laid out until Records() walks the sections and derives counts and indices. Bytes and
 * WriteTo start from a fresh Records() result, so changes made to a section before the call are
 * included.
 */
#include "track/track_fixture.h"

#include "common/file_io.h"

namespace kurvex {

TrackFixture::TrackFixture(std::vector<double> traces) : traces_(std::move(traces)) {}

int TrackFixture::AddSection(FixtureSection section) {
  // Brings the list to exactly one record per trace: missing ones are added as zeros and surplus
  // ones are dropped. Sections from AddPenSection already have the right number.
  section.elevations.resize(traces_.size(), GtkRecord{});
  sections_.push_back(std::move(section));
  return SectionCount() - 1;
}

void TrackFixture::SetStart(double x, double y, double heading) { pen_ = CoursePen(x, y, heading); }

int TrackFixture::AddStraight(double length) {
  return AddPenSection(gtk::kStraight, 0, pen_.Straight(length, traces_));
}

int TrackFixture::AddCorner(double radius, double arc) {
  return AddPenSection(gtk::kCorner, arc, pen_.Corner(radius, arc, traces_));
}

int TrackFixture::AddPenSection(std::int32_t kind, double arc, const PenSection& drawn) {
  FixtureSection s;
  s.kind = kind;
  s.length = drawn.length;
  s.Orientation = drawn.Orientation;
  s.Curvature = arc;
  s.centre_x = drawn.centre_x;
  s.centre_y = drawn.centre_y;
  for (std::size_t t = 0; t < traces_.size(); ++t) {
    GtkRecord r{};
    r[gtk::kXOrRadius] = gtk::MetresToWord(drawn.x[t]);
    // For a corner the first word holds the trace's radius and there is no second coordinate, so
    // the Y word stays 0.
    if (kind == gtk::kStraight) r[gtk::kY] = gtk::MetresToWord(drawn.y[t]);
    s.elevations.push_back(r);
  }
  return AddSection(std::move(s));
}

void TrackFixture::SetHeights(int s, int t, const FixtureCubic& cubic) {
  GtkRecord& r = Elevation(s, t);
  r[gtk::kDelta1] = gtk::MetresToWord(cubic.delta1);
  r[gtk::kDelta2] = gtk::MetresToWord(cubic.delta2);
  r[gtk::kDelta3] = gtk::MetresToWord(cubic.delta3);
  r[gtk::kAlt] = gtk::MetresToWord(cubic.Alt);
}

GtkRecords TrackFixture::Records() const {
  GtkRecords r;
  const int traces = TraceCount();
  r.header[gtk::kTraceCount] = traces;
  r.header[gtk::kSectionCount] = SectionCount();
  // Four positions go into each record, in every second word: trace 5 lands in record 1, word 2.
  // Positions after the sixteenth are left out, although the header still carries the full count.
  for (int i = 0; i < 16 && i < traces; ++i) r.traces[i / 4][2 * (i % 4)] = gtk::MetresToWord(traces_[i]);
  std::int32_t wall_idx = 0;
  for (int index = 0; index < SectionCount(); ++index) {
    const FixtureSection& s = sections_[index];
    for (const GtkRecord& e : s.elevations) r.elevations.push_back(e);
    for (const FixtureWall& w : s.walls) {
      GtkRecordPair p;
      p.a[gtk::kWallFrom] = gtk::MetresToWord(w.From);
      p.a[gtk::kWallTo] = gtk::MetresToWord(w.To);
      p.a[gtk::kWallSurface] = w.Surface;
      p.a[gtk::kWallUnknown1] = w.Unknown1;
      p.b[gtk::kWallHeight] = gtk::MetresToWord(w.Height);
      p.b[gtk::kWallUnknown2] = w.Unknown2;
      p.b[gtk::kWallZero1] = w.Zero1;
      p.b[gtk::kWallZero2] = w.Zero2;
      r.walls.push_back(p);
    }
    const gtk::SectionLayout& layout = gtk::LayoutOf(s.kind);
    GtkRecordPair p;
    p.a[gtk::kKindWord] = s.kind;
    p.a[layout.length] = gtk::MetresToWord(s.length);
    p.a[layout.orientation] = gtk::HeadingToWord(s.Orientation);
    if (layout.centre_x >= 0) {
      p.a[layout.centre_x] = gtk::MetresToWord(s.centre_x);
      p.a[layout.centre_y] = gtk::MetresToWord(s.centre_y);
      p.b[layout.curvature] = gtk::ArcToWord(s.Curvature);
    }
    // A negative TraceIdx selects the regular value, so with 5 traces section 2 gets 10. Other
    // values are written unchanged, even ones that lie outside the elevation records.
    p.b[layout.trace_idx] = s.TraceIdx >= 0 ? s.TraceIdx : traces * index;
    p.b[layout.wall_count] = static_cast<std::int32_t>(s.walls.size());
    p.b[layout.wall_idx] = wall_idx;
    // Advanced only after it is stored: sections with 4 walls each get 0, 4, 8, matching the order
    // in which the walls are appended.
    wall_idx += static_cast<std::int32_t>(s.walls.size());
    r.sections.push_back(p);
  }
  r.gap = gap;
  return r;
}

std::vector<std::uint8_t> TrackFixture::Bytes(const cipher::Key& key) const { return EncodeGtk(Records(), key); }

bool TrackFixture::WriteTo(const std::string& path, std::string* err, const cipher::Key& key) const {
  return WriteRecords(path, Records(), err, key);
}

bool TrackFixture::WriteRecords(const std::string& path, const GtkRecords& records, std::string* err,
                                const cipher::Key& key) {
  return common::WriteFileAtomically(path, EncodeGtk(records, key), err);
}

}  // namespace kurvex
