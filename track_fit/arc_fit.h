#pragma once
// The fit of a chain of straights and circular arcs to a smoothed line: the heading is continuous
// from section to section (G1) and the chain ends where it starts, with the start's heading.
//
// First the line is cut into the fewest pieces that a straight or an arc of its own can follow
// within a tolerance (dynamic programming over the cut points). Those pieces, each fitted on its
// own, are the first guess for one chain (of two straights in a row at an angle, one bends), which
// a constrained least-squares refinement (Gauss-Newton steps on the start poses, curvatures and
// lengths of all sections, with the joins and the loop's closing as equality constraints) pulls
// onto the line; sections that would shrink below the minimum length are held at it, arcs that
// would turn tighter than the line allows at its tightest radius. Then, in a few rounds, sections
// that stray too far are split, arcs too gentle to keep become straights or corners of the
// gentlest radius, and the chain is refined again.

#include <string>
#include <vector>

#include "track_fit/line_shape.h"

namespace trackfit {

// A pose on the plane: a point and a heading in radians (counter-clockwise from east).
struct Pose {
  double x = 0;
  double y = 0;
  double heading = 0;
};

// One section: curvature 0 is a straight, positive turns left.
struct ChainSection {
  double length = 0;     // metres
  double curvature = 0;  // 1/m
  bool IsStraight() const { return curvature == 0; }
};

struct Chain {
  Pose start;
  std::vector<ChainSection> sections;
};

// Where a section that starts at `from` has come after t metres.
Pose Advance(const Pose& from, double curvature, double t);

struct ChainSettings {
  double tolerance = 1.0;     // metres: the largest distance from the line
  double min_length = 10.0;   // metres
  double min_radius = 10.0;   // metres: no arc tighter
  double max_radius = 20000;  // metres: gentler arcs are straights
};

// False with *error when the line cannot be followed (no closed chain within the limits).
bool FitChain(const LineShape& shape, const ChainSettings& settings, Chain* out, std::string* error);

// How far points lie from a chain. `along` gives each point's rough position along the loop
// (metres from the chain's start, as far along as the chain is long); the nearest section near
// there is taken.
struct Deviation {
  double rms = 0;
  double max = 0;
  int worst = -1;                 // the point farthest away
  std::vector<double> distance;   // per point, signed (positive: the point lies to the left)
  std::vector<int> section;       // per point, the section it lies beside
};
Deviation DeviationOf(const Chain& chain, const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<double>& along);

// The poses at the start of every section, and one more at the end of the last.
std::vector<Pose> PosesOf(const Chain& chain);

}  // namespace trackfit
