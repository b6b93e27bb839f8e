/*
 * Builds a fixed-size tool window of four coloured line samples with their field names, laid out
 * once here and painted by LineCanvas.
 */
#include "line_editor/ui/legend_window.h"

#include "line_editor/ui/controls.h"
#include "line_editor/ui/twips.h"

namespace sulcor {

LegendWindow::LegendWindow(QWidget* parent) : LineCanvas(parent) {
  setObjectName("LegendWindow");
  setWindowFlags(kToolWindowFlags);
  setWindowTitle("Legend");
  setFixedSize(TwipSize(3015, 1830));
  setFont(WindowFont(8.25, false));
  const char* names[4] = {"Value1 (speed)", "Value2 (displacement)", "Value3 (centerline position)",
                          "Value4 (angle of drift)"};
  // Row 0 lies at y 360 and row 3 at 1440; names and kFieldColours must keep the same order.
  for (int row = 0; row < 4; ++row) {
    const int y = 360 * (row + 1);
    AddLine(TwipPoint(120, y), TwipPoint(720, y), kFieldColours[row], 2);
    AddLabel(this, QString("Label%1").arg(row + 1), names[row], TwipRect(840, y - 120, 1935, 255),
             {Qt::AlignLeft | Qt::AlignTop});
  }
}

}  // namespace sulcor
