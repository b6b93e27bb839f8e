#include "track/track_fixture.h"

#include <cmath>
#include <numbers>

#include "common/file_io.h"

namespace kurvex {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

double NormaliseHeading(double degrees) {
  while (degrees >= 180.0) degrees -= 360.0;
  while (degrees < -180.0) degrees += 360.0;
  return degrees;
}

}  // namespace

TrackFixture::TrackFixture(std::vector<double> traces) : traces_(std::move(traces)) {}

int TrackFixture::AddSection(FixtureSection section) {
  section.elevations.resize(traces_.size(), GtkRecord{});
  sections_.push_back(std::move(section));
  return SectionCount() - 1;
}

void TrackFixture::SetStart(double x, double y, double heading) {
  pen_x_ = x;
  pen_y_ = y;
  pen_heading_ = heading;
}

int TrackFixture::AddStraight(double length) {
  FixtureSection s;
  s.kind = gtk::kStraight;
  s.length = length;
  s.Orientation = pen_heading_;
  const double a = pen_heading_ * kRadiansPerDegree;
  const double left_x = -std::sin(a), left_y = std::cos(a);
  for (double lat : traces_) {
    GtkRecord r{};
    r[gtk::kXOrRadius] = gtk::MetresToWord(pen_x_ + lat * left_x);
    r[gtk::kY] = gtk::MetresToWord(pen_y_ + lat * left_y);
    s.elevations.push_back(r);
  }
  pen_x_ += length * std::cos(a);
  pen_y_ += length * std::sin(a);
  return AddSection(std::move(s));
}

int TrackFixture::AddCorner(double radius, double arc) {
  // Signed centre-line radius: positive when the centre lies to the left (left-hand corner).
  const double signed_radius = arc >= 0 ? radius : -radius;
  const double a = pen_heading_ * kRadiansPerDegree;
  FixtureSection s;
  s.kind = gtk::kCorner;
  s.length = radius * std::fabs(arc) * kRadiansPerDegree;
  s.Orientation = pen_heading_;
  s.Curvature = arc;
  s.centre_x = pen_x_ - signed_radius * std::sin(a);
  s.centre_y = pen_y_ + signed_radius * std::cos(a);
  for (double lat : traces_) {
    GtkRecord r{};
    r[gtk::kXOrRadius] = gtk::MetresToWord(signed_radius - lat);
    s.elevations.push_back(r);
  }
  // The pen turns about the centre by the arc.
  const double turn = arc * kRadiansPerDegree;
  const double dx = pen_x_ - s.centre_x, dy = pen_y_ - s.centre_y;
  pen_x_ = s.centre_x + dx * std::cos(turn) - dy * std::sin(turn);
  pen_y_ = s.centre_y + dx * std::sin(turn) + dy * std::cos(turn);
  pen_heading_ = NormaliseHeading(pen_heading_ + arc);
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
    p.b[layout.trace_idx] = s.TraceIdx >= 0 ? s.TraceIdx : traces * index;
    p.b[layout.wall_count] = static_cast<std::int32_t>(s.walls.size());
    p.b[layout.wall_idx] = wall_idx;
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
