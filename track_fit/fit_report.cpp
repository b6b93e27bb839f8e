/*
 * Turns one FitReport into two renderings: lines of text for a person and a single line of JSON
 * for tools. Both functions read the same struct and change nothing, so they can be called in
 * either order once the fit has filled it in. The text goes through a small printf wrapper with
 * fixed decimals, while the JSON goes through a rounding helper that also replaces non-finite
 * values by 0. The origin appears in both only for geographic input.
 */
#include "track_fit/fit_report.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace trackfit {

namespace {

// The format may hold at most four conversions, all for doubles; unused arguments are ignored by
// snprintf. Integers must therefore go through std::to_string. A result longer than 255 characters
// is cut off, so long strings such as the input's name are joined outside.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

// JSON numbers rounded to what the figures mean (millimetres, millidegrees), never NaN.
double Rounded(double value, double unit) { return std::isfinite(value) ? std::round(value / unit) / std::round(1 / unit) : 0; }

}  // namespace

std::string FitReportText(const FitReport& r) {
  std::string out = "input: '" + r.input + "' (" + r.format + "), " + std::to_string(r.points) + " points" +
                    (r.has_widths ? ", with widths" : "") + (r.has_heights ? ", with elevation" : "") + "\n";
  if (r.geographic) out += Format("projection: local east-north metres around %.7f N, %.7f E (WGS84)\n", r.origin_lat, r.origin_lon);
  out += Format("length: input %.1f m, track %.1f m\n", r.input_length, r.track_length);
  // The divisor is at least 1, so a report with no sections prints a number instead of dividing by
  // zero.
  out += "sections: " + std::to_string(r.sections) + " (" + std::to_string(r.straights) + " straights, " +
         std::to_string(r.corners) + " corners)" + Format(", %.1f m per section on average\n", r.track_length / std::max(1, r.sections));
  out += Format("smallest radius: %.1f m (the input's tightest: %.1f m)\n", r.smallest_radius, r.tightest_input);
  out += Format("smoothing: input scatter %.2f m RMS, wavelengths below %.0f m taken out\n", r.noise, r.smoothing);
  out += Format("deviation from the smoothed line: RMS %.3f m, maximum %.3f m", r.rms, r.max) +
         Format(" at (%.1f, %.1f),", r.max_x, r.max_y) + " section " + std::to_string(r.max_section) +
         Format(", lon %.1f m (tolerance %.2f m)\n", r.max_lon, r.tolerance);
  out += Format("deviation from the input's points: RMS %.3f m, maximum %.3f m\n", r.input_rms, r.input_max);
  out += Format("closing: the words missed by %.4f m and %.6f degrees; ", r.gap_metres, r.gap_degrees) + "sections " +
         std::to_string(r.closed_by[0]) + " and " + std::to_string(r.closed_by[1]) +
         Format(" took it up; closing gap now %.5f m and %.7f degrees\n", r.closed_metres, r.closed_degrees);
  out += Format("start line: at (%.1f, %.1f) on the input's plane\n", r.start_x, r.start_y);
  return out;
}

std::string FitReportJson(const FitReport& r) {
  nlohmann::ordered_json j;
  j["input"] = r.input;
  j["format"] = r.format;
  j["points"] = r.points;
  if (r.geographic) j["origin"] = {{"lat", Rounded(r.origin_lat, 1e-7)}, {"lon", Rounded(r.origin_lon, 1e-7)}};
  // Rounded divides by a whole number to get the double nearest the short decimal: 12.3456 with
  // unit 1e-3 becomes 12346 / 1000 = 12.346, which prints without trailing noise digits.
  j["input_length"] = Rounded(r.input_length, 1e-3);
  j["track_length"] = Rounded(r.track_length, 1e-3);
  j["sections"] = {{"total", r.sections}, {"straights", r.straights}, {"corners", r.corners}};
  j["smallest_radius"] = Rounded(r.smallest_radius, 1e-3);
  j["input_tightest_radius"] = Rounded(r.tightest_input, 1e-3);
  j["noise"] = Rounded(r.noise, 1e-3);
  // A braced list whose items are all pairs starting with a string becomes a JSON object; "at"
  // holds two plain numbers and so stays an array.
  j["deviation"] = {{"rms", Rounded(r.rms, 1e-4)},
                    {"max", Rounded(r.max, 1e-4)},
                    {"at", {Rounded(r.max_x, 1e-3), Rounded(r.max_y, 1e-3)}},
                    {"section", r.max_section},
                    {"lon", Rounded(r.max_lon, 1e-3)},
                    {"tolerance", r.tolerance}};
  j["input_deviation"] = {{"rms", Rounded(r.input_rms, 1e-4)}, {"max", Rounded(r.input_max, 1e-4)}};
  j["closing"] = {{"gap_metres", Rounded(r.gap_metres, 1e-6)},
                  {"gap_degrees", Rounded(r.gap_degrees, 1e-7)},
                  {"sections", {r.closed_by[0], r.closed_by[1]}},
                  {"left_metres", Rounded(r.closed_metres, 1e-6)},
                  {"left_degrees", Rounded(r.closed_degrees, 1e-7)}};
  return j.dump() + "\n";
}

}  // namespace trackfit
