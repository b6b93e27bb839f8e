#pragma once
// The panel of the selected section: its kind, a straight's length or a corner's radius and arc,
// and the table of its walls with buttons to add, remove and move them and to copy them to the
// selected sections. It shows values and reports what the person typed; the window makes the
// edits.

#include <QWidget>

#include "layout_editor/ui/wall_table.h"
#include "track/gtk_layout.h"

class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace trazo {

class SectionPanel : public QWidget {
  Q_OBJECT
 public:
  explicit SectionPanel(QWidget* parent = nullptr);

  // Shows section `index` (nullptr: none).
  void showSection(int index, const kurvex::LayoutSection* section);
  int currentWall() const;
  void setCurrentWall(int row);

  QDoubleSpinBox* lengthBox() const { return length_; }
  QDoubleSpinBox* radiusBox() const { return radius_; }
  QDoubleSpinBox* arcBox() const { return arc_; }
  QTableWidget* wallsTable() const { return walls_; }
  // The walls table with its buttons, a widget of its own that the window places apart from the
  // section's values.
  QWidget* wallsPart() const { return walls_part_; }

 signals:
  void lengthEdited(double metres);
  void cornerEdited(double radius, double arc);
  void wallEdited(int index, const kurvex::LayoutWall& wall);
  void wallInserted(int index, const kurvex::LayoutWall& wall);
  void wallRemoved(int index);
  void wallMoved(int index, int to);
  void copyWallsRequested();
  // Text in the walls table that is no number; the cell shows the old value again.
  void refused(const QString& why);

 private:
  void cellEdited(int row, int column);
  void showWalls(const std::vector<kurvex::LayoutWall>& walls, int first);
  QDoubleSpinBox* numberBox(double low, double high, const QString& suffix);

  QFormLayout* form_;
  QLabel* title_;
  QDoubleSpinBox* length_;
  QDoubleSpinBox* radius_;
  QDoubleSpinBox* arc_;
  QWidget* walls_part_;
  QTableWidget* walls_;
  QPushButton* add_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* copy_;
  std::vector<kurvex::LayoutWall> shown_;
  bool filling_ = false;
  bool showing_straight_ = true;
};

}  // namespace trazo
