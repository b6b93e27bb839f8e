/*
 * Evaluates and reshapes the height cubic of single cells. JoinToNext is the core: ApplyTyped
 * stores a new start height and slope and then calls it for the edited section and the one before,
 * while HeightAt and InfoPanel only read. Values on their way into a cell pass through ToWord, so
 * a result that does not fit is dropped rather than stored.
 */
#include "model/height_math.h"

#include <cmath>

#include "model/numbers.h"

namespace elevo {
namespace {

// The derivative of the cubic at u = 1: the rise per whole section, which becomes a steepness only
// after division by the trace length.
double EndSlope(const ElevationCell& c) { return c.delta3 + 2.0 * c.delta2 + 3.0 * c.delta1; }
double EndHeight(const ElevationCell& c) {
  return static_cast<double>(c.Alt) + c.delta3 + c.delta2 + c.delta1;
}

// A figure of the panel, or an empty text when its division had no finite result.
std::string Figure(double v, const char* unit) {
  return std::isfinite(v) ? PlainForm(v) + unit : std::string();
}

// The cross slope from trace a to trace b (a + 1 == b) at the section start, in degrees.
double Camber(const Track& track, int s, int a, int b) {
  const double rise = static_cast<double>(track.cell(s, b).Alt) - track.cell(s, a).Alt;
  const double run = static_cast<double>(track.Traces[b - 1]) - track.Traces[a - 1];
  // Figure turns the NAN into an empty text.
  if (run == 0) return NAN;
  return Int(-std::atan(rise / run) * 57295.7795 + 0.5) / 1000;
}

// The sharpest change of gradient inside the section, in minutes of arc per metre.
double MaxSteepnessGrad(const ElevationCell& c) {
  const double length = c.trace_length;
  double prev = std::atan(c.delta3 / length);
  double largest = 0;
  double u = 0;
  for (int k = 1; k <= 499; ++k) {
    u += 0.002;  // accumulated like the sampling counter, not k * 0.002
    const double a = std::atan((3.0 * c.delta1 * u * u + 2.0 * c.delta2 * u + c.delta3) / length);
    // Compares sizes but keeps the sign, so a falling gradient gives a negative figure.
    if (std::fabs(a - prev) > std::fabs(largest)) largest = a - prev;
    prev = a;
  }
  // One step covers 1/500 of the length, hence the factor 500; 57.2957795 and 60 turn radians into
  // minutes of arc.
  const double g = 500 * 60 * 57.2957795 * largest / (length * kUnit);
  return Int(10000 * g) / 10000;
}

}  // namespace

void JoinToNext(Track& track, int t, int s) {
  // The % of C++ keeps the sign, so NS is added before the second %: with NS = 3, -1 becomes 2.
  s = ((s % track.ns) + track.ns) % track.ns;
  ElevationCell& c = track.cell(s, t);
  const ElevationCell& n = track.cell(s + 1, t);
  // delta3 is a rise over its own section's length, so the next slope is rescaled to this one:
  // -600 over 60000 becomes -1000 over 100000.
  const auto e = ToWord(Int(static_cast<double>(n.delta3) / n.trace_length * c.trace_length + 0.5));
  const double v = static_cast<double>(n.Alt) - c.Alt - c.delta3;
  if (!e) return;
  // Solves delta2 + delta1 = v and delta3 + 2 delta2 + 3 delta1 = e. With delta3 = 500, v = 1500
  // and e = -1000, delta1 is -4500 and delta2 is 6000.
  const auto delta1 = ToWord(*e - static_cast<double>(c.delta3) - 2 * v);
  if (!delta1) return;
  const auto delta2 = ToWord(v - *delta1);
  if (!delta2) return;
  // Stored only after all conversions succeeded, so the pair changes together or not at all.
  c.delta1 = *delta1;
  c.delta2 = *delta2;
}

bool ApplyTyped(Track& track, int s, int t, double height, double steepness) {
  ElevationCell& c = track.cell(s, t);
  if (const auto alt = ToWord(Fix(height / kUnit + 0.5))) c.Alt = *alt;
  if (const auto delta3 = ToWord(Fix(steepness * c.trace_length + 0.5))) c.delta3 = *delta3;
  // Has to precede the joins, because section NS - 1 joins to column NS and would otherwise meet
  // the old start.
  if (s == 0) {
    track.cell(track.ns, t).Alt = c.Alt;
    track.cell(track.ns, t).delta3 = c.delta3;
  }
  JoinToNext(track, t, s);
  JoinToNext(track, t, s - 1);
  const double h = c.Alt * kUnit;
  bool widened = false;
  if (h + 5 > track.height_max) {
    track.height_max = h + 5;
    widened = true;
  }
  if (h - 5 < track.height_min) {
    track.height_min = h - 5;
    widened = true;
  }
  return widened;
}

double HeightAt(const Track& track, int s, int t, double x) {
  const ElevationCell& c = track.cell(s, t);
  const double span = track.cell(s + 1, t).trace_start - c.trace_start;
  // A section without extent reports its start height instead of dividing by zero.
  const double u = span != 0 ? (x - c.trace_start) / span : 0;
  return kUnit * (c.delta1 * u * u * u + c.delta2 * u * u + c.delta3 * u + c.Alt);
}

InfoFigures InfoPanel(const Track& track, int s, int t) {
  const ElevationCell& c = track.cell(s, t);
  const double length = c.trace_length;
  const bool sloped = length != 0;
  InfoFigures f;
  f.height = StrForm(Int(c.Alt * kUnit * 1e7 + 0.5) / 1e7);
  if (sloped) {
    f.steepness = StrForm(Int(c.delta3 / length * 1e7 + 0.5) / 1e7);
    f.start_gradient = Figure(Int(std::atan(c.delta3 / length) * 5729577.95 + 0.5) / 100000, " deg");
    f.end_gradient = Figure(Int(std::atan(EndSlope(c) / length) * 5729577.95 + 0.5) / 100000, " deg");
    f.max_steepness_grad = Figure(MaxSteepnessGrad(c), " min/meter");
  }
  f.start_height = Figure(Int(c.Alt * kUnit * 10000 + 0.5) / 10000, " m");
  f.end_height = Figure(Int(10000 * EndHeight(c) * kUnit + 0.5) / 10000, " m");
  f.camber_right = t == 1 ? "1st trace" : Figure(Camber(track, s, t - 1, t), " deg");
  f.camber_left = t == track.nt ? "Last trace" : Figure(Camber(track, s, t, t + 1), " deg");
  return f;
}

}  // namespace elevo
