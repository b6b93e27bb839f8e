#pragma once
// Builds track description files for tests: traces, sections, elevation records and walls,
// written as an enciphered .GTK. Values are given in metres and degrees and converted as the
// file format does; every word stays reachable as a raw word (Elevation(), Records()) so that
// tests can write exact values and malformed files.
//
//   TrackFixture f({-6, -4, 0, 4, 6});
//   f.AddStraight(100);
//   f.AddCorner(50, 90);          // left-hand; a negative arc turns right
//   f.AddWall(0, {...});
//   f.WriteTo("t.GTK", &err);

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "record_cipher.h"
#include "track/course_pen.h"
#include "track/gtk_records.h"

namespace kurvex {

// Heights of one trace across one section in metres: Alt + delta3 u + delta2 u^2 + delta1 u^3.
struct FixtureCubic {
  double delta1 = 0;
  double delta2 = 0;
  double delta3 = 0;
  double Alt = 0;
};

// One wall: the line from From (section start) to To (section end) and the band after it.
struct FixtureWall {
  double From = 0;  // metres
  double To = 0;    // metres
  std::int32_t Surface = 0;
  std::int32_t Unknown1 = 0;
  double Height = 0;  // metres
  std::int32_t Unknown2 = 0;
  std::int32_t Zero1 = 0;
  std::int32_t Zero2 = 0;
};

struct FixtureSection {
  std::int32_t kind = gtk::kStraight;  // every kind but 1 is written with the corner layout
  double length = 0;                   // metres
  double Orientation = 0;              // degrees
  double centre_x = 0;                 // corner, metres
  double centre_y = 0;                 // corner, metres
  double Curvature = 0;                // corner, degrees
  std::int32_t TraceIdx = -1;          // -1: T times the section's index
  std::vector<GtkRecord> elevations;   // one raw record per trace
  std::vector<FixtureWall> walls;
};

class TrackFixture {
 public:
  // Trace positions in metres, rightmost first; their number is T (a test may give up to 16,
  // or more to make a malformed header).
  explicit TrackFixture(std::vector<double> traces);

  int TraceCount() const { return static_cast<int>(traces_.size()); }
  int SectionCount() const { return static_cast<int>(sections_.size()); }

  // Appends a section as given (elevation records padded with zeros to T). Returns its index.
  int AddSection(FixtureSection section);

  // The course: sections chained from a pen that starts at (x, y) heading along `heading`. Each
  // fills the section's fields and the trace points (straight) or trace radii (corner) of its
  // elevation records, then moves the pen to the section's end.
  void SetStart(double x, double y, double heading);
  int AddStraight(double length);
  // radius: of the centre line, > 0; arc in degrees, positive for a left-hand corner.
  int AddCorner(double radius, double arc);
  double PenX() const { return pen_.x(); }
  double PenY() const { return pen_.y(); }
  double PenHeading() const { return pen_.heading(); }

  FixtureSection& Section(int s) { return sections_.at(s); }
  GtkRecord& Elevation(int s, int t) { return sections_.at(s).elevations.at(t); }
  void SetHeights(int s, int t, const FixtureCubic& cubic);
  void AddWall(int s, const FixtureWall& wall) { sections_.at(s).walls.push_back(wall); }

  // Bytes written between the last wall and the section table.
  std::vector<std::uint8_t> gap;

  // The records of the file, with wall indices and counts taken from the walls of each section.
  GtkRecords Records() const;
  std::vector<std::uint8_t> Bytes(const cipher::Key& key = cipher::kDefaultKey) const;
  bool WriteTo(const std::string& path, std::string* err, const cipher::Key& key = cipher::kDefaultKey) const;

  // Writes raw records as a file (for records a test has altered).
  static bool WriteRecords(const std::string& path, const GtkRecords& records, std::string* err,
                           const cipher::Key& key = cipher::kDefaultKey);

 private:
  std::vector<double> traces_;
  std::vector<FixtureSection> sections_;
  int AddPenSection(std::int32_t kind, double arc, const PenSection& drawn);

  CoursePen pen_{0, 0, 0};
};

}  // namespace kurvex
