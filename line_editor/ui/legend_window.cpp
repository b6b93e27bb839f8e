#include "line_editor/ui/legend_window.h"

#include <QLabel>

#include "line_editor/ui/twips.h"

namespace sulcor {

LegendWindow::LegendWindow(QWidget* parent) : LineCanvas(parent) {
  setObjectName("LegendWindow");
  setWindowFlags(kToolWindowFlags);
  setWindowTitle("Legend");
  setFixedSize(TwipSize(3015, 1830));
  const char* names[4] = {"Value1 (speed)", "Value2 (displacement)", "Value3 (centerline position)",
                          "Value4 (angle of drift)"};
  for (int row = 0; row < 4; ++row) {
    const int y = 360 * (row + 1);
    AddLine(TwipPoint(120, y), TwipPoint(720, y), kFieldColours[row], 2);
    auto* label = new QLabel(names[row], this);
    label->setGeometry(TwipRect(840, y - 120, 1935, 255));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
}

}  // namespace sulcor
