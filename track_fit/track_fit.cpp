/*
 * Runs a traced line through the stages of the fit and writes the result as text. FitTrack shapes
 * the line, turns the loop to its start, fits a chain of sections and makes the layout from it,
 * stopping at the first stage that fails. Between the last two, Describe measures the chain
 * against both the smoothed samples and the input's own points. FitText then puts the main figures
 * into comment lines above the track's words.
 */
#include "track_fit/track_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "track_fit/arc_fit.h"
#include "track_fit/fit_layout.h"
#include "track_fit/line_shape.h"
#include "track_text/track_text.h"

namespace trackfit {

namespace {

// Arcs gentler than this are straights: a corner's centre must lie within its word's reach.
constexpr double kMaxRadius = 20000;

// Adds to the lengths and counts in *r, so it needs a fresh report.
void Describe(const Chain& chain, const LineShape& shape, const TracedLine& line, const FitOptions& options, FitReport* r) {
  r->input = line.name;
  r->format = line.format;
  r->points = static_cast<int>(line.size());
  r->geographic = line.geographic;
  r->origin_lat = line.origin_lat;
  r->origin_lon = line.origin_lon;
  r->has_widths = !line.right.empty();
  r->has_heights = !line.z.empty();
  r->input_length = shape.input_length;
  r->tightest_input = shape.min_radius;
  r->noise = shape.noise;
  r->smoothing = shape.smoothing;
  r->tolerance = options.tolerance;
  r->sections = static_cast<int>(chain.sections.size());
  for (const ChainSection& s : chain.sections) {
    r->track_length += s.length;
    (s.IsStraight() ? r->straights : r->corners) += 1;
    // A smallest_radius of 0 means that no corner has been seen yet.
    if (!s.IsStraight() && (r->smallest_radius == 0 || 1 / std::fabs(s.curvature) < r->smallest_radius)) {
      r->smallest_radius = 1 / std::fabs(s.curvature);
    }
  }
  // Positions along the loop, scaled from the samples' loop to the chain's.
  const double scale = r->track_length / (shape.step * shape.size());
  std::vector<double> along;
  for (int i = 0; i < shape.size(); ++i) along.push_back(i * shape.step * scale);
  const Deviation d = DeviationOf(chain, shape.x, shape.y, along);
  r->rms = d.rms;
  r->max = d.max;
  if (d.worst >= 0) {
    r->max_x = shape.x[std::size_t(d.worst)];
    r->max_y = shape.y[std::size_t(d.worst)];
    r->max_section = d.section[std::size_t(d.worst)];
    // A distance along the chain in metres, not a longitude.
    r->max_lon = along[std::size_t(d.worst)];
  }
  std::vector<double> input_along;
  for (double at : shape.input_at) input_along.push_back(at * scale);
  std::vector<double> x = line.x, y = line.y;
  const Deviation input = DeviationOf(chain, x, y, input_along);
  r->input_rms = input.rms;
  r->input_max = input.max;
  r->start_x = shape.x[0];
  r->start_y = shape.y[0];
}

}  // namespace

bool FitTrack(const TracedLine& input, const FitOptions& options, FitResult* out, std::string* error) {
  TracedLine line = input;
  if (options.reverse) ReverseLine(&line);
  LineShape shape;
  if (!ShapeOfLine(line, &shape, error)) return false;
  // Must come before the fit: the chain, the layout and the reported start all take sample 0 as
  // the start line.
  StartAt(&shape, StartSample(shape, options.has_start, options.start_x, options.start_y));
  ChainSettings settings;
  settings.tolerance = options.tolerance;
  settings.min_length = options.min_length;
  // Capped so that the lower bound cannot pass the upper one: a line whose tightest radius is
  // 30,000 m gets 20,000 for both.
  settings.min_radius = std::min(shape.min_radius, kMaxRadius);
  settings.max_radius = kMaxRadius;
  Chain chain;
  if (!FitChain(shape, settings, &chain, error)) {
    *error = line.name + ": " + *error;
    return false;
  }
  // Built aside and moved at the end, so a failed layout leaves *out alone.
  FitResult result;
  Describe(chain, shape, line, options, &result.report);
  LayoutSettings layout_settings{options.width, options.camber, options.walls};
  if (!LayoutOfChain(chain, shape, layout_settings, &result.layout, &result.report, error)) {
    *error = line.name + ": " + *error;
    return false;
  }
  *out = std::move(result);
  return true;
}

std::string FitText(const FitResult& result) {
  const FitReport& r = result.report;
  // Stays empty for a line in metres, and then adds nothing to the text.
  char origin[160] = "";
  if (r.geographic) {
    std::snprintf(origin, sizeof origin, "# Projected to local east-north metres around %.7f N, %.7f E (WGS84).\n", r.origin_lat,
                  r.origin_lon);
  }
  char figures[200];
  std::snprintf(figures, sizeof figures, "# %d sections; within %.3f m of the line (RMS %.3f m).\n", r.sections, r.max, r.rms);
  return "# Fitted by trackscope fit from '" + r.input + "' (" + r.format + ").\n" + origin + figures +
         tracktext::WriteTrackText(result.layout, tracktext::WriteOptions{});
}

}  // namespace trackfit
