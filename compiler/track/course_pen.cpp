/*
 * Advances a pen along straights and arcs, turning each into plane values. Each section is
 * recorded from the pen's state before the move, so sections must be drawn in track order.
 * Headings are in degrees, counter-clockwise from the x axis.
 */
#include "track/course_pen.h"

#include <cmath>
#include <numbers>

namespace kurvex {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Brings the heading into [-180, 180), so 180 becomes -180.
double NormaliseHeading(double degrees) {
  while (degrees >= 180.0) degrees -= 360.0;
  while (degrees < -180.0) degrees += 360.0;
  return degrees;
}

}  // namespace

PenSection CoursePen::Straight(double length, const std::vector<double>& traces) {
  PenSection s;
  s.length = length;
  s.Orientation = heading_;
  const double a = heading_ * kRadiansPerDegree;
  const double left_x = -std::sin(a), left_y = std::cos(a);
  for (double lat : traces) {
    s.x.push_back(x_ + lat * left_x);
    s.y.push_back(y_ + lat * left_y);
  }
  x_ += length * std::cos(a);
  y_ += length * std::sin(a);
  return s;
}

PenSection CoursePen::Corner(double radius, double arc, const std::vector<double>& traces) {
  const double signed_radius = arc >= 0 ? radius : -radius;
  const double a = heading_ * kRadiansPerDegree;
  PenSection s;
  s.length = radius * std::fabs(arc) * kRadiansPerDegree;
  s.Orientation = heading_;
  s.centre_x = x_ - signed_radius * std::sin(a);
  s.centre_y = y_ + signed_radius * std::cos(a);
  for (double lat : traces) {
    // For radius 50 a trace at 5 gets 45 in a left-hand corner, and -55 in a right-hand one, where
    // it lies outside.
    s.x.push_back(signed_radius - lat);
    s.y.push_back(0);
  }
  // The pen turns about the centre by the arc.
  const double turn = arc * kRadiansPerDegree;
  const double dx = x_ - s.centre_x, dy = y_ - s.centre_y;
  // From the origin at heading 0, radius 50 and arc 90 put the centre at (0, 50) and the pen at
  // (50, 50).
  x_ = s.centre_x + dx * std::cos(turn) - dy * std::sin(turn);
  y_ = s.centre_y + dx * std::sin(turn) + dy * std::cos(turn);
  heading_ = NormaliseHeading(heading_ + arc);
  return s;
}

}  // namespace kurvex
