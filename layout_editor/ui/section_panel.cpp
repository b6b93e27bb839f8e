#include "layout_editor/ui/section_panel.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "layout_editor/model/layout_edits.h"
#include "layout_editor/model/wall_band.h"

namespace trazo {

using kurvex::LayoutWall;

SectionPanel::SectionPanel(QWidget* parent) : QWidget(parent) {
  title_ = new QLabel(this);
  length_ = numberBox(0.001, 1e6, " m");
  radius_ = numberBox(0.001, 1e6, " m");
  arc_ = numberBox(-359.999, 359.999, "\u00b0");
  length_->setToolTip("The straight's length along its centre line; the sections after it move along");
  radius_->setToolTip("The corner's radius at the centre line");
  arc_->setToolTip("How far the corner turns: positive to the left, negative to the right");
  form_ = new QFormLayout;
  form_->addRow(title_);
  form_->addRow("Length", length_);
  form_->addRow("Radius", radius_);
  form_->addRow("Arc (left +)", arc_);

  walls_part_ = new QWidget(this);
  walls_ = new QTableWidget(walls_part_);
  SetUpWallTable(walls_);
  walls_->setSelectionBehavior(QAbstractItemView::SelectRows);
  walls_->setSelectionMode(QAbstractItemView::SingleSelection);

  add_ = new QPushButton("Add", walls_part_);
  remove_ = new QPushButton("Remove", walls_part_);
  up_ = new QPushButton("Up", walls_part_);
  down_ = new QPushButton("Down", walls_part_);
  copy_ = new QPushButton("Copy to selection", walls_part_);
  add_->setToolTip("Adds a 1 m band at the left end of the current wall's band, in every selected section");
  remove_->setToolTip("Removes the current wall from every selected section");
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

  connect(length_, &QDoubleSpinBox::editingFinished, this, [this] {
    if (!filling_ && showing_straight_) emit lengthEdited(length_->value());
  });
  const auto corner = [this] {
    if (!filling_ && !showing_straight_) emit cornerEdited(radius_->value(), arc_->value());
  };
  connect(radius_, &QDoubleSpinBox::editingFinished, this, corner);
  connect(arc_, &QDoubleSpinBox::editingFinished, this, corner);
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
    if (currentWall() > 0) emit wallMoved(currentWall(), currentWall() - 1);
  });
  connect(down_, &QPushButton::clicked, this, [this] {
    const int row = currentWall();
    if (row >= 0 && row + 1 < int(shown_.size())) emit wallMoved(row, row + 1);
  });
  connect(copy_, &QPushButton::clicked, this, &SectionPanel::copyWallsRequested);
  showSection(-1, nullptr);
}

QDoubleSpinBox* SectionPanel::numberBox(double low, double high, const QString& suffix) {
  auto* box = new QDoubleSpinBox(this);
  box->setRange(low, high);
  box->setDecimals(3);
  box->setSuffix(suffix);
  box->setKeyboardTracking(false);
  return box;
}

void SectionPanel::showSection(int index, const kurvex::LayoutSection* section) {
  filling_ = true;
  setEnabled(section != nullptr);
  walls_part_->setEnabled(section != nullptr);
  const bool straight = section == nullptr || section->IsStraight();
  showing_straight_ = straight;
  title_->setText(section == nullptr ? "No section" : QString("Section %1: %2").arg(index).arg(straight ? "straight" : "corner"));
  form_->setRowVisible(length_, straight);
  form_->setRowVisible(radius_, !straight);
  form_->setRowVisible(arc_, !straight);
  if (section != nullptr) {
    if (straight) {
      length_->setValue(LengthMetres(*section));
    } else {
      const CornerShape shape = ShapeOf(*section);
      radius_->setValue(shape.radius);
      arc_->setValue(shape.arc);
    }
  }
  if (section != nullptr) {
    showWalls(section->walls, section->WallIdx);
  } else {
    showWalls({}, 0);
  }
  filling_ = false;
}

void SectionPanel::showWalls(const std::vector<LayoutWall>& walls, int first) {
  const int row = currentWall();
  shown_ = walls;
  ShowWalls(walls_, walls, first);
  if (row >= 0 && row < int(walls.size())) walls_->selectRow(row);
}

int SectionPanel::currentWall() const {
  const int row = walls_->currentRow();
  return row < int(shown_.size()) ? row : -1;
}

void SectionPanel::setCurrentWall(int row) { walls_->selectRow(row); }

void SectionPanel::cellEdited(int row, int column) {
  if (filling_ || row < 0 || row >= int(shown_.size())) return;
  LayoutWall wall = shown_[std::size_t(row)];
  const QString text = walls_->item(row, column)->text();
  QString why;
  if (!SetWallCell(wall, column, text, &why)) {
    filling_ = true;
    walls_->item(row, column)->setText(WallCellText(shown_[std::size_t(row)], column));
    filling_ = false;
    emit refused(why);
    return;
  }
  if (wall != shown_[std::size_t(row)]) emit wallEdited(row, wall);
}

}  // namespace trazo
