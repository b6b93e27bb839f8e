#include "zoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace elevo {

int ToBarInt(double value) {
  if (std::isnan(value)) return 0;
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  return static_cast<int>(std::nearbyint(std::clamp(value, lo, hi)));
}

namespace {

// Int of a double (toward minus infinity), safe for any value.
int FloorInt(double value) { return ToBarInt(std::floor(value)); }

// Large and small steps and Max of a horizontal scroll bar over a length `whole` of which
// `visible` shows. A view that shows the whole (or more) gets a bar with nothing to scroll.
void SetScrollSteps(double whole, double visible, const ZoomSettings& keys, ScrollBar& bar) {
  bar.setMax(32000);
  if (!(visible < whole)) {
    bar.setLargeChange(27000);
    bar.setSmallChange(1000);
    bar.setMax(1);
    return;
  }
  const double g = 32000 * keys.HLargeScroll / (whole / visible - 1);
  if (g < 32768) {
    bar.setLargeChange(ToBarInt(g));
    bar.setSmallChange(ToBarInt(32000 * keys.HSmallScroll * visible / (whole - visible)));
  } else {
    bar.setLargeChange(32000);
    bar.setSmallChange(ToBarInt(keys.HSmallScroll * 35556));
    bar.setMax(ToBarInt(1024000000 / g));
  }
}

// ln(x) / speed guarded against a zero speed and a non-positive x; a bar maximum below its
// minimum would let the user zoom out past the whole, so it stops at the minimum.
int ZoomMax(double log_value, double speed, double offset, int min) {
  if (speed == 0 || !std::isfinite(log_value)) return min;
  return std::max(min, FloorInt(log_value / speed + offset));
}

}  // namespace

double ProfileOffset(const ScrollBar& hs, double lap_length, double r) {
  if (hs.max() == 0) return 0;
  return hs.value() * (lap_length - r) / hs.max();
}

double SetupHorizontalZoom(double lap_length, double old_r, const ZoomSettings& keys, ScrollBar& hz, ScrollBar& hs) {
  const double l = lap_length;
  double centre = ProfileOffset(hs, l, old_r) + old_r / 2;
  hz.setLargeChange(ToBarInt(keys.HZoom_fast));
  hz.setMax(ZoomMax(l > 0 ? std::log(l) - 3.5 : NAN, keys.HZoom_speed, 0, hz.min()));
  const double r = l / std::exp((hz.value() - hz.min()) * keys.HZoom_speed);
  SetScrollSteps(l, r, keys, hs);
  if (l <= r) {
    hs.setValue(hs.max());
  } else {
    centre = std::clamp(centre, r / 2, l - r / 2);
    hs.setValue(ToBarInt(hs.max() * (centre - r / 2) / (l - r)));
  }
  return r;
}

double SetupVerticalZoom(double height_max, double height_min, double old_v, const ZoomSettings& keys, ScrollBar& vz,
                         ScrollBar& vs) {
  const double h = height_max - height_min;
  double centre = vs.value() / 10.0 + old_v / 2;
  vz.setLargeChange(ToBarInt(keys.VZoom_fast));
  vz.setMax(ZoomMax(h > 0 ? std::log(h) : NAN, keys.VZoom_speed, -20, vz.min()));
  const double v = h / std::exp((vz.value() - vz.min()) * keys.VZoom_speed);
  vs.setMax(ToBarInt(10 * height_min));
  vs.setMin(ToBarInt(10 * (height_max - v)));
  vs.setLargeChange(ToBarInt(keys.VLargeScroll * 10 * v));
  vs.setSmallChange(ToBarInt(keys.VSmallScroll * 10 * v + 1));
  centre = std::clamp(centre, height_min + v / 2, std::max(height_min + v / 2, height_max - v / 2));
  vs.setValue(ToBarInt(10 * (centre - v / 2)));
  return v;
}

double SetupCamberZoom(double track_width, const ZoomSettings& keys, const ScrollBar& hzc, ScrollBar& hsc) {
  const double rc = track_width * std::exp(0.3 * (hzc.value() - hzc.min()));
  SetScrollSteps(track_width, rc, keys, hsc);
  return rc;
}

void InitCamberZoom(double track_width, ScrollBar& hzc) {
  const double ten_metres = 0.0000508 * track_width / 10;
  hzc.setMin(ten_metres > 0 ? FloorInt(std::log(ten_metres) / 0.3 + 0.5) : 0);
  hzc.setValue(hzc.min());
}

}  // namespace elevo
