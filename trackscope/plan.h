#pragma once
// trackscope plan: a top-down picture of a track.
//
// A compiled track shows its high-resolution polygons filled with their surface colours (the
// higher drawn over the lower), the SLU boundaries, optionally the T15 piece outlines, the
// trackside sets as small squares and the start/finish line. A track description shows the
// bands between its walls in the surface colours of their walls, the traces and the section
// boundaries. Both have a scale bar with its length in metres, and may have a line drawn over
// them. North (y) is up.

#include <vector>

#include "trackscope/png_image.h"

namespace kurvex {
struct Track3DO;
struct TrackDescription;
}  // namespace kurvex

namespace trackscope {

inline constexpr Argb kPlanBackground = 0xFFFFFFFF;
inline constexpr Argb kPlanSluBoundary = 0xFF202020;
inline constexpr Argb kPlanPieceOutline = 0xFF2040C0;
inline constexpr Argb kPlanTracksideSet = 0xFFD02020;
inline constexpr Argb kPlanStartFinish = 0xFFE00000;
inline constexpr Argb kPlanTrace = 0x60000000;
inline constexpr Argb kPlanOverlay = 0xD00060FF;

struct PlanOptions {
  int size = 1024;  // the longer side in pixels
  bool pieces = false;
  // A closed line drawn over the plan (a circuit's traced centre line, in the track's metres).
  std::vector<double> overlay_x{}, overlay_y{};
};

inline constexpr int kPlanMinSize = 64;
inline constexpr int kPlanMaxSize = 8192;

// Maps ground coordinates to pixels: the box of the drawing, scaled to fit with a margin.
struct PlanView {
  double min_x = 0, min_y = 0, scale = 1;
  int width = 0, height = 0, margin = 0;
  double X(double x) const { return margin + (x - min_x) * scale; }
  double Y(double y) const { return height - margin - (y - min_y) * scale; }
};
PlanView FitView(double min_x, double min_y, double max_x, double max_y, int size);

// `view`, when given, receives the mapping used.
Image PlanOfTrack(const kurvex::Track3DO& track, const PlanOptions& options, PlanView* view = nullptr);
Image PlanOfDescription(const kurvex::TrackDescription& td, const PlanOptions& options,
                        PlanView* view = nullptr);

}  // namespace trackscope
