#pragma once
// The legend beside the graph: a colour sample and a name for each field the graph can plot.

#include <QColor>
#include <array>

#include "line_editor/ui/line_canvas.h"

namespace sulcor {

// Colours of Speed, Displacement, CenterlineSpan and DriftAngle in the graph and the legend.
inline const std::array<QColor, 4> kFieldColours = {QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 0, 0),
                                                    QColor(255, 0, 255)};

// Window flags of the graph and legend windows: a fixed tool-window border with only a close
// button, kept out of the task bar.
inline constexpr Qt::WindowFlags kToolWindowFlags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint;

class LegendWindow : public LineCanvas {
 public:
  explicit LegendWindow(QWidget* parent = nullptr);
};

}  // namespace sulcor
