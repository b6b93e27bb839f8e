#pragma once
// The graph window: plots the fields chosen in the main window over all records, once, when it
// opens, and keeps that drawing while it is open.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>
#include <vector>

#include "line_editor/model/lp_file.h"
#include "line_editor/ui/legend_window.h"

namespace sulcor {


// Draws the plot into an image of the given size: a black middle line, then for each chosen field
// (Speed, Displacement, CenterlineSpan, DriftAngle, in this order, later ones over earlier ones) a
// curve in the field's colour whose largest magnitude reaches 80 % of the half height. The curve
// starts at the left edge at the value of the last record and steps width / N per record. A field
// that is zero everywhere draws nothing; values that are not finite are left out.
QImage PlotRecords(const std::vector<LpRecord>& records, const std::array<bool, 4>& plotted, QSize size);

class ShowAsGraph : public QWidget {
 public:
  explicit ShowAsGraph(QWidget* parent = nullptr);

  // Shows the window, below `beside` where the screen has room and else centred on the screen,
  // draws the plot of the records as they are now and shows the legend at the top-left corner of
  // the screen.
  void Open(const std::vector<LpRecord>& records, const std::array<bool, 4>& plotted, const QWidget* beside);

  const QImage& drawing() const { return drawing_; }
  LegendWindow* legend() const { return legend_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QImage drawing_;
  QPointer<LegendWindow> legend_;
};

}  // namespace sulcor
