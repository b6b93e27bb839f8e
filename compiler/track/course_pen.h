#pragma once
// The pen that lays out a course section by section: it starts at a point with a heading, and
// each straight or corner it draws gives that section's plane values (heading, corner centre,
// length) and the points or radii of its traces, then moves the pen to the section's end. Test
// fixtures and the text form of a track description chain their sections with it, so a track
// written either way lies where the other puts it.

#include <cstdint>
#include <vector>

namespace kurvex {

struct PenSection {
  double length = 0;       // metres
  double Orientation = 0;  // heading at the start, degrees
  double centre_x = 0;     // corner
  double centre_y = 0;     // corner
  // Per trace: a straight's trace points at its start (x, y); a corner's signed trace radii in
  // x (positive when the centre lies to the left), y unused.
  std::vector<double> x;
  std::vector<double> y;
};

class CoursePen {
 public:
  CoursePen(double x, double y, double heading) : x_(x), y_(y), heading_(heading) {}

  // Trace positions are lateral metres, positive to the left.
  PenSection Straight(double length, const std::vector<double>& traces);
  // radius: of the centre line, > 0; arc in degrees, positive for a left-hand corner.
  PenSection Corner(double radius, double arc, const std::vector<double>& traces);
  // Turns the pen to a heading without moving it.
  void SetHeading(double heading) { heading_ = heading; }

  double x() const { return x_; }
  double y() const { return y_; }
  double heading() const { return heading_; }

 private:
  double x_;
  double y_;
  double heading_;
};

}  // namespace kurvex
