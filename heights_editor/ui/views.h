#pragma once
// Drawing of the profile view (heights along the selected trace over a window of the lap, with
// the other traces and the base points behind it) and of the camber view (cross-section of the
// selected section at its start). Coordinates are in twips, 15 to the pixel.

#include <QColor>
#include <QImage>
#include <QString>
#include <vector>

#include "model/points.h"
#include "model/track_model.h"

namespace elevo {

class ScrollBar;

struct ProfileScene {
  const Track* track = nullptr;
  const Points* points = nullptr;  // may be null: no base points
  int section = 0;                 // selected section 0..NS-1
  int trace = 1;                   // selected trace 1..NT
  double R = 1;                    // visible length, metres
  double V = 1;                    // visible height range, metres
  double hoff = 0;                 // distance at the left edge, metres
  int vs_value = 0;                // height at the bottom edge in 0.1 m
  int selected_segments = 0;       // segments across the view for the selected trace
  int other_segments = 0;          // the same for every other trace; 0 hides them
  int line_width = 1;              // pixels, for the profiles
  double min_gap = 30;             // smallest spacing of height lines, pixels
  QColor back, section_line, height_line, select_line, points_colour, selected_colour, other_colour;
};

// A height line drawn, for its label beside the view.
struct HeightLine {
  double y = 0;  // twips from the view's top
  QString label;
};

// Profile mapping: x of a distance (metres) and y of a height (metres), in twips.
double ProfileX(const ProfileScene& scene, double view_width, double d);
double ProfileY(const ProfileScene& scene, double view_height, double h);

// Clears the image and draws the profile view; returns the labelled height lines (at most 13).
std::vector<HeightLine> DrawProfile(QImage& image, const ProfileScene& scene);

struct CamberScene {
  const Track* track = nullptr;
  int section = 0;
  int trace = 1;
  double Rc = 1;       // visible lateral width, length units
  double o = 0;        // lateral position at the view's left edge, length units
  double top = 0;      // height at the top edge when the vertical bar is at its top, length units
  double span = 1;     // visible height range, metres
  double shift = 0;    // (VSc.Min - VSc.Value) * 4000, length units scrolled down
  int line_width = 1;
  QColor back, trace_line, select_line, points_colour, selected_colour, other_colour;
};

// Lateral position at the camber view's left edge for the lateral scroll bar's value.
double CamberOrigin(const Track& track, double track_width, double rc, const ScrollBar& hsc);

// The vertical window of the camber view for section s: sets scene->top and scene->span and
// adapts the vertical zoom bar's minimum and the vertical scroll bar's range and steps.
void SetupCamberVertical(const Track& track, int s, ScrollBar& vzc, ScrollBar& vsc, CamberScene* scene);

// Camber mapping: x of a lateral position and y of a height (both length units), in twips.
double CamberX(const CamberScene& scene, double view_width, double lat);
double CamberY(const CamberScene& scene, double view_height, double h);

// Clears the image and draws the camber view.
void DrawCamber(QImage& image, const CamberScene& scene);

}  // namespace elevo
