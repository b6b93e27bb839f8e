#include "layout_editor/ui/section_panel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "layout_editor/model/typed_numbers.h"

namespace trazo {
namespace {

using kurvex::LayoutWall;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A value as the text form gives it: the shortest decimal, without trailing zeros.
QString Shown(double value) { return QString::number(value, 'g', 15); }

QString ColumnTitle(WallField field) {
  return QString(NameOf(field)) + (HoldsMetres(field) ? " (m)" : "");
}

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
  fields_[kLength] = {new QLineEdit(this), "length", &SectionPanel::lengthEdited, {}};
  fields_[kRadius] = {new QLineEdit(this), "radius", &SectionPanel::radiusEdited, {}};
  fields_[kArc] = {new QLineEdit(this), "arc", &SectionPanel::arcEdited, {}};
  form_ = new QFormLayout;
  form_->addRow(title_);
  form_->addRow(applies_);
  form_->addRow("Length (m)", lengthBox());
  form_->addRow("Radius (m)", radiusBox());
  form_->addRow("Arc (\u00b0, left +)", arcBox());
  for (NumberField& field : fields_) {
    field.box->setObjectName(field.name);
    connect(field.box, &QLineEdit::editingFinished, this, [this, &field] { commitField(field); });
    connect(field.box, &QLineEdit::textEdited, this, &SectionPanel::pendingChanged);
  }

  walls_ = new QTableWidget(0, kWallFields, this);
  QStringList titles;
  for (int c = 0; c < kWallFields; ++c) titles << ColumnTitle(WallField(c));
  walls_->setHorizontalHeaderLabels(titles);
  walls_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  walls_->setSelectionBehavior(QAbstractItemView::SelectRows);
  walls_->setSelectionMode(QAbstractItemView::SingleSelection);
  walls_->installEventFilter(this);

  add_ = new QPushButton("Add", this);
  remove_ = new QPushButton("Remove", this);
  up_ = new QPushButton("Up", this);
  down_ = new QPushButton("Down", this);
  copy_ = new QPushButton("Copy to selection", this);
  add_->setToolTip("Adds a copy of the current wall after it, in every selected section");
  remove_->setToolTip("Removes the current wall from every selected section (Delete)");
  copy_->setToolTip("Gives the walls of this section to every selected section");
  add_->setObjectName("addWall");
  remove_->setObjectName("removeWall");
  up_->setObjectName("wallUp");
  down_->setObjectName("wallDown");
  copy_->setObjectName("copyWalls");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add_, remove_, up_, down_, copy_}) buttons->addWidget(b);

  auto* column = new QVBoxLayout(this);
  column->addLayout(form_);
  column->addWidget(new QLabel("Walls, from right to left", this));
  column->addWidget(walls_, 1);
  column->addLayout(buttons);

  connect(walls_, &QTableWidget::cellChanged, this, [this](int row, int col) { cellEdited(row, col); });
  connect(add_, &QPushButton::clicked, this, [this] { emit wallAdded(currentWall()); });
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (currentWall() >= 0) emit wallRemoved(currentWall());
  });
  connect(up_, &QPushButton::clicked, this, [this] {
    if (currentWall() > 0) emit wallMoved(currentWall(), currentWall() - 1);
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    const int row = currentWall();
    if (row >= 0 && row + 1 < int(shown_.size())) emit wallMoved(row, row + 1);
  });
  connect(copy_, &QPushButton::clicked, this, &SectionPanel::copyWallsRequested);
  showSection(-1, nullptr, {});
}

void SectionPanel::showField(NumberField& field, std::optional<double> value) {
  field.shown = value ? Shown(*value) : QString();
  field.box->setText(field.shown);
}

void SectionPanel::showSection(int index, const kurvex::LayoutSection* section, const QString& applies_to) {
  filling_ = true;
  setEnabled(section != nullptr);
  const bool straight = section == nullptr || section->IsStraight();
  showing_straight_ = straight;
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
  }
  showWalls(section != nullptr ? section->walls : std::vector<LayoutWall>{});
  filling_ = false;
  emit pendingChanged();
}

bool SectionPanel::hasPendingEdit() const {
  for (const NumberField& field : fields_) {
    if (field.box->text() != field.shown) return true;
  }
  return false;
}

void SectionPanel::commitPendingEdit() {
  for (NumberField& field : fields_) commitField(field);
}

void SectionPanel::commitField(NumberField& field) {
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
  emit(this->*field.edited)(value);
}

void SectionPanel::showWalls(const std::vector<LayoutWall>& walls) {
  const int row = currentWall();
  shown_ = walls;
  walls_->setRowCount(int(walls.size()));
  // Items are kept and given new texts: the table may be in the middle of telling of an edit.
  for (int r = 0; r < int(walls.size()); ++r) {
    for (int c = 0; c < kWallFields; ++c) {
      const QString text = Q(WallFieldText(walls[std::size_t(r)], WallField(c)));
      if (QTableWidgetItem* item = walls_->item(r, c)) {
        item->setText(text);
      } else {
        walls_->setItem(r, c, new QTableWidgetItem(text));
      }
    }
  }
  // Rows are numbered as the walls are in messages and undo steps, from 0.
  QStringList numbers;
  for (int r = 0; r < int(walls.size()); ++r) numbers << QString::number(r);
  walls_->setVerticalHeaderLabels(numbers);
  if (row >= 0 && row < int(walls.size())) walls_->selectRow(row);
}

int SectionPanel::currentWall() const {
  const int row = walls_->currentRow();
  return row < int(shown_.size()) ? row : -1;
}

void SectionPanel::setCurrentWall(int row) { walls_->selectRow(row); }

void SectionPanel::cellEdited(int row, int column) {
  if (filling_ || row < 0 || row >= int(shown_.size())) return;
  const WallField field = WallField(column);
  QTableWidgetItem* item = walls_->item(row, column);
  const std::string text = item->text().toStdString();
  const LayoutWall& wall = shown_[std::size_t(row)];
  std::int32_t word = 0;
  std::string error;
  const bool typed = WallFieldWord(field, text, &word, &error);
  if (!typed || word == wall.*MemberOf(field)) {
    // Refused, or the same word typed otherwise: the cell shows the wall's value again.
    filling_ = true;
    item->setText(Q(WallFieldText(wall, field)));
    filling_ = false;
    if (!typed) emit refused(Q(error) + ".");
    return;
  }
  emit wallFieldEdited(row, field, word);
}

bool SectionPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == walls_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
      IsPlainDelete(event)) {
    event->accept();
    if (event->type() == QEvent::KeyPress && currentWall() >= 0) emit wallRemoved(currentWall());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace trazo
