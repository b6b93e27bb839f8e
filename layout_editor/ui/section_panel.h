#pragma once
// The panel of the selection: which sections an edit applies to, the current section's kind, a
// straight's length or a corner's radius and arc, and the table of its walls with buttons to add,
// remove and move them and to copy them to the selected sections. It shows values and reports
// what the person typed, one field at a time; the window makes the edits, on every selected
// section.

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

#include "layout_editor/model/layout_edits.h"
#include "layout_editor/ui/wall_table.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace trazo {

class SectionPanel : public QWidget {
  Q_OBJECT
 public:
  explicit SectionPanel(QWidget* parent = nullptr);

  // Shows section `index` (nullptr: none) and which sections an edit applies to.
  void showSection(int index, const kurvex::LayoutSection* section, const QString& applies_to);
  int currentWall() const;
  void setCurrentWall(int row);

  // A value typed in a field and not yet committed (by Enter or by leaving the field).
  bool hasPendingEdit() const;
  // Commits it as Enter would.
  void commitPendingEdit();

  QLineEdit* lengthBox() const { return fields_[kLength].box; }
  QLineEdit* radiusBox() const { return fields_[kRadius].box; }
  QLineEdit* arcBox() const { return fields_[kArc].box; }
  QLabel* appliesTo() const { return applies_; }
  QTableWidget* wallsTable() const { return walls_; }
  // The walls table with its buttons, a widget of its own that the window places apart from the
  // section's values.
  QWidget* wallsPart() const { return walls_part_; }

 signals:
  void lengthEdited(double metres);
  void radiusEdited(double metres);
  void arcEdited(double degrees);
  // Column `column` (a WallColumn) of wall `row` typed as `word`.
  void wallFieldEdited(int row, int column, std::int32_t word);
  void wallInserted(int index, const kurvex::LayoutWall& wall);
  void wallRemoved(int row);
  void wallMoved(int row, int to);
  void copyWallsRequested();
  // Typed text that is no value for its field; the field shows the section's value again.
  void refused(const QString& why);
  // A field's text began or stopped differing from the section's value.
  void pendingChanged();

 protected:
  // Delete in the walls table removes the current wall rather than the selected sections.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum FieldIndex { kLength, kRadius, kArc, kFields };
  struct NumberField {
    QLineEdit* box = nullptr;
    const char* name = "";
    void (SectionPanel::*edited)(double) = nullptr;
    QString shown;  // the section's value, as shown
  };

  void commitField(NumberField& field);
  // The section's value, or none (an empty field).
  void showField(NumberField& field, std::optional<double> value);
  void cellEdited(int row, int column);
  void showWalls(const std::vector<kurvex::LayoutWall>& walls);

  QFormLayout* form_;
  QLabel* title_;
  QLabel* applies_;
  std::array<NumberField, kFields> fields_;
  QWidget* walls_part_;
  QTableWidget* walls_;
  QPushButton* add_;
  QPushButton* remove_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* copy_;
  std::vector<kurvex::LayoutWall> shown_;
  bool filling_ = false;
};

}  // namespace trazo
