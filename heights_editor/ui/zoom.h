#pragma once
// How the zoom bars and the [Zoom] keys set the visible windows of the profile and camber views
// and the ranges and steps of their scroll bars.

#include "scroll_bar.h"
#include "model/settings.h"

namespace elevo {

// A double as a scroll bar property takes it: rounded to nearest (halves to even), and kept
// inside the int range (NaN becomes 0).
int ToBarInt(double value);

// Visible length R of the profile view for lap length L, and the horizontal scroll bar. The view
// centre (from R and HS before the change) stays where it was as far as the lap allows.
// Returns the new R.
double SetupHorizontalZoom(double lap_length, double old_r, const ZoomSettings& keys, ScrollBar& hz, ScrollBar& hs);

// Visible height range V of the profile view and the vertical scroll bar, keeping the centre.
// Returns the new V.
double SetupVerticalZoom(double height_max, double height_min, double old_v, const ZoomSettings& keys, ScrollBar& vz,
                         ScrollBar& vs);

// Visible lateral width Rc of the camber view (length units) and the steps of its scroll bar.
double SetupCamberZoom(double track_width, const ZoomSettings& keys, const ScrollBar& hzc, ScrollBar& hsc);

// The camber zoom bar after a track is loaded: the whole width at the start, about 10 m at most zoom.
void InitCamberZoom(double track_width, ScrollBar& hzc);

// Distance at the profile view's left edge.
double ProfileOffset(const ScrollBar& hs, double lap_length, double r);

}  // namespace elevo
