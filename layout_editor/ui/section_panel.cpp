/*
 * Shows one section's numbers and walls for editing and turns what is typed or clicked into
 * signals, without changing the section itself. showSection() fills everything; the caller is
 * expected to apply an emitted edit and show the result. Each number field keeps the text last
 * shown, and a difference from it is what makes an edit pending. The walls work the same way
 * against shown_. filling_ marks the panel's own writes, so that they are not taken for the
 * person's edits.
 */
#include "layout_editor/ui/section_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <string>

#include "layout_editor/model/typed_numbers.h"
#include "layout_editor/model/wall_band.h"

namespace trazo {
namespace {

using kurvex::LayoutWall;

// A value as the text form gives it: the shortest decimal, without trailing zeros.
QString Shown(double value) { return QString::number(value, 'g', 15); }

// The cast holds for key events alone, so the caller must test the event's type first. Delete with
// a modifier held is not matched.
bool IsPlainDelete(QEvent* event) {
  const auto* key = static_cast<QKeyEvent*>(event);
  return key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier;
}

}  // namespace

SectionPanel::SectionPanel(QWidget* parent) : QWidget(parent) {
  title_ = new QLabel(this);
  applies_ = new QLabel(this);
  applies_->setObjectName("appliesTo");
  applies_->setWordWrap(true);
  // Each field carries the signal it raises, which lets commitField() serve all three.
  fields_[kLength] = {new QLineEdit(this), "length", &SectionPanel::lengthEdited, {}};
  fields_[kRadius] = {new QLineEdit(this), "radius", &SectionPanel::radiusEdited, {}};
  fields_[kArc] = {new QLineEdit(this), "arc", &SectionPanel::arcEdited, {}};
  lengthBox()->setToolTip("The straight's length along its centre line; the sections after it move along");
  radiusBox()->setToolTip("The corner's radius at the centre line");
  arcBox()->setToolTip("How far the corner turns: positive to the left, negative to the right");
  form_ = new QFormLayout;
  form_->addRow(title_);
  form_->addRow(applies_);
  form_->addRow("Length (m)", lengthBox());
  form_->addRow("Radius (m)", radiusBox());
  form_->addRow("Arc (\u00b0, left +)", arcBox());
  for (NumberField& field : fields_) {
    field.box->setObjectName(field.name);
    // The lambda holds a reference into fields_, so its elements must stay in place as long as the
    // panel lives. Qt emits editingFinished on Return and again when focus leaves, so one edit can
    // arrive here twice.
    connect(field.box, &QLineEdit::editingFinished, this, [this, &field] { commitField(field); });
    // textEdited reports typing but not setText(), which is why the code that resets a field emits
    // pendingChanged itself.
    connect(field.box, &QLineEdit::textEdited, this, &SectionPanel::pendingChanged);
  }

  walls_part_ = new QWidget(this);
  walls_ = new QTableWidget(walls_part_);
  SetUpWallTable(walls_);
  walls_->setSelectionBehavior(QAbstractItemView::SelectRows);
  walls_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The table would otherwise get the Delete key first; eventFilter() turns it into a wall
  // removal.
  walls_->installEventFilter(this);

  add_ = new QPushButton("Add", walls_part_);
  remove_ = new QPushButton("Remove", walls_part_);
  up_ = new QPushButton("Up", walls_part_);
  down_ = new QPushButton("Down", walls_part_);
  copy_ = new QPushButton("Copy to selection", walls_part_);
  add_->setObjectName("addWall");
  remove_->setObjectName("removeWall");
  up_->setObjectName("wallUp");
  down_->setObjectName("wallDown");
  copy_->setObjectName("copyWalls");
  add_->setToolTip("Adds a 1 m band at the left end of the current wall's band, in every selected section");
  remove_->setToolTip("Removes the current wall from every selected section (Delete)");
  up_->setToolTip("Moves the current wall one place to the right, in every selected section");
  down_->setToolTip("Moves the current wall one place to the left, in every selected section");
  copy_->setToolTip("Gives the walls of this section to every selected section");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add_, remove_, up_, down_, copy_}) buttons->addWidget(b);

  auto* column = new QVBoxLayout(this);
  column->addLayout(form_);
  // No taller than its values need: the walls below take the room.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* walls_column = new QVBoxLayout(walls_part_);
  walls_column->addWidget(new QLabel("Walls, from right to left", walls_part_));
  walls_column->addWidget(walls_, 1);
  walls_column->addLayout(buttons);

  // cellChanged is raised by the program's own writes to the table too; cellEdited() sorts those
  // out by filling_.
  connect(walls_, &QTableWidget::cellChanged, this, [this](int row, int col) { cellEdited(row, col); });
  connect(add_, &QPushButton::clicked, this, [this] {
    std::string why;
    if (const std::optional<NewWall> added = WallToAdd(shown_, currentWall(), &why)) {
      emit wallInserted(added->index, added->wall);
    } else {
      emit refused(QString::fromStdString(why));
    }
  });
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (currentWall() >= 0) emit wallRemoved(currentWall());
  });
  connect(up_, &QPushButton::clicked, this, [this] {
    // Row 0 is the rightmost wall and has nowhere further to go; no current wall gives -1 and also
    // fails the test.
    if (currentWall() > 0) emit wallMoved(currentWall(), currentWall() - 1);
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    const int row = currentWall();
    if (row >= 0 && row + 1 < int(shown_.size())) emit wallMoved(row, row + 1);
  });
  connect(copy_, &QPushButton::clicked, this, &SectionPanel::copyWallsRequested);
  // Puts the panel in its empty state. It touches the fields, the table and the form rows, so it
  // has to follow their creation.
  showSection(-1, nullptr, {});
}

// The text and its reference copy are set together; if they differed, the field would count as
// edited at once.
void SectionPanel::showField(NumberField& field, std::optional<double> value) {
  field.shown = value ? Shown(*value) : QString();
  field.box->setText(field.shown);
}

void SectionPanel::showSection(int index, const kurvex::LayoutSection* section, const QString& applies_to) {
  // Disabling or hiding a box that has the focus can make it emit editingFinished, so the guard
  // goes up before those calls and not just around the new texts.
  filling_ = true;
  setEnabled(section != nullptr);
  // The walls widget is not in this panel's layout, so it is switched by itself as well, which
  // still works if it is placed under another parent.
  walls_part_->setEnabled(section != nullptr);
  // No section is treated as a straight, so the empty panel shows one blank length row.
  const bool straight = section == nullptr || section->IsStraight();
  title_->setText(section == nullptr ? "No section" : QString("Section %1: %2").arg(index).arg(straight ? "straight" : "corner"));
  applies_->setText(applies_to.isEmpty() ? QString() : "Applies to " + applies_to);
  form_->setRowVisible(lengthBox(), straight);
  form_->setRowVisible(radiusBox(), !straight);
  form_->setRowVisible(arcBox(), !straight);
  // Whatever was typed and not committed goes: the fields show the section as it is.
  for (NumberField& field : fields_) showField(field, {});
  if (section != nullptr) {
    if (straight) {
      showField(fields_[kLength], LengthMetres(*section));
    } else {
      const CornerShape shape = ShapeOf(*section);
      showField(fields_[kRadius], shape.radius);
      showField(fields_[kArc], shape.arc);
    }
    // Done while filling_ is still set, since writing the cells raises cellChanged.
    showWalls(section->walls);
  } else {
    showWalls({});
  }
  filling_ = false;
  emit pendingChanged();
}

// Compares text, not values: with 100 shown, typing 100.0 is pending, and typing 100 back again is
// not.
bool SectionPanel::hasPendingEdit() const {
  for (const NumberField& field : fields_) {
    if (field.box->text() != field.shown) return true;
  }
  return false;
}

void SectionPanel::commitPendingEdit() {
  // Fields hidden for this kind of section hold the empty text they were shown with, so committing
  // them does nothing.
  for (NumberField& field : fields_) commitField(field);
}

void SectionPanel::commitField(NumberField& field) {
  // Copied before the box is reset, because both the parser and the refusal message need what was
  // typed.
  const QString text = field.box->text();
  if (filling_ || text == field.shown) return;
  // The field shows the section's value until the edit is made: a refused edit leaves it there,
  // and leaving the field afterwards commits nothing a second time.
  field.box->setText(field.shown);
  emit pendingChanged();
  double value = 0;
  if (!ParseTyped(text.toStdString(), &value)) {
    emit refused(QString("'%1' is not a number for the %2.").arg(text.trimmed(), field.name));
    return;
  }
  // Comes last, with the field already restored, so a receiver may call showSection() from within
  // the signal.
  emit(this->*field.edited)(value);
}

void SectionPanel::showWalls(const std::vector<LayoutWall>& walls) {
  // Read before shown_ and the table change, as it depends on both. The row is kept by position:
  // row 1 stays current if the new section has two walls or more, while row 3 of a longer list is
  // not selected again.
  const int row = currentWall();
  shown_ = walls;
  ShowWalls(walls_, walls);
  if (row >= 0 && row < int(walls.size())) walls_->selectRow(row);
}

int SectionPanel::currentWall() const {
  const int row = walls_->currentRow();
  // The cast matters: currentRow() is -1 when there is none, and against an unsigned size that
  // would compare as huge. A row beyond the walls shown also gives -1.
  return row < int(shown_.size()) ? row : -1;
}

void SectionPanel::setCurrentWall(int row) { walls_->selectRow(row); }

void SectionPanel::cellEdited(int row, int column) {
  if (filling_ || row < 0 || row >= int(shown_.size())) return;
  const LayoutWall& shown = shown_[std::size_t(row)];
  // The text is applied to a copy, leaving the wall as shown for the comparison and for restoring
  // the cell.
  LayoutWall typed = shown;
  QString why;
  const bool taken = SetWallCell(typed, column, walls_->item(row, column)->text(), &why);
  // The stored words are compared instead of the texts, so another spelling of the same value
  // raises no edit.
  const std::int32_t word = typed.*WallColumnWord(column);
  if (!taken || word == shown.*WallColumnWord(column)) {
    // Refused, or the same word typed otherwise: the cell shows the wall's value again.
    filling_ = true;
    // Writing the cell raises cellChanged and would enter this method again, hence the guard
    // around it.
    walls_->item(row, column)->setText(WallCellText(shown, column));
    filling_ = false;
    if (!taken) emit refused(why);
    return;
  }
  // Only the field typed: the other values of the wall differ from section to section.
  emit wallFieldEdited(row, column, word);
}

bool SectionPanel::eventFilter(QObject* watched, QEvent* event) {
  // Accepting the ShortcutOverride makes Qt deliver the key to the table as a KeyPress instead of
  // running a shortcut bound to Delete. The removal waits for that KeyPress, so the pair of events
  // removes one wall, not two.
  if (watched == walls_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      IsPlainDelete(event)) {
    event->accept();
    if (event->type() == QEvent::KeyPress && currentWall() >= 0) emit wallRemoved(currentWall());
    // Reached even without a current wall, so a plain Delete in the table is used up here.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace trazo
