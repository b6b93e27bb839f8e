#include "layout_editor/ui/section_panel.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <limits>

#include "layout_editor/model/layout_edits.h"
#include "track/gtk_records.h"

namespace trazo {
namespace {

using kurvex::LayoutWall;

// Which words hold metres, and the member each column shows.
struct ColumnOf {
  const char* title;
  std::int32_t LayoutWall::*word;
  bool metres;
};
constexpr std::array<ColumnOf, kWallColumns> kColumns = {{
    {"From (m)", &LayoutWall::From, true},
    {"To (m)", &LayoutWall::To, true},
    {"Surface", &LayoutWall::Surface, false},
    {"Height (m)", &LayoutWall::Height, true},
    {"Unknown1", &LayoutWall::Unknown1, false},
    {"Unknown2", &LayoutWall::Unknown2, false},
    {"Zero1", &LayoutWall::Zero1, false},
    {"Zero2", &LayoutWall::Zero2, false},
}};

}  // namespace

QString WallCellText(const LayoutWall& wall, int column) {
  const ColumnOf& c = kColumns[std::size_t(column)];
  const std::int32_t word = wall.*c.word;
  return c.metres ? QString::number(kurvex::gtk::WordToMetres(word), 'f', 3) : QString::number(word);
}

bool SetWallCell(LayoutWall& wall, int column, const QString& text) {
  const ColumnOf& c = kColumns[std::size_t(column)];
  bool ok = false;
  if (c.metres) {
    const double metres = text.trimmed().toDouble(&ok);
    constexpr double kLimit = std::numeric_limits<std::int32_t>::max() * kurvex::gtk::kMetresPerUnit;
    if (!ok || !std::isfinite(metres) || std::fabs(metres) >= kLimit) return false;
    // The word that shows the typed value again, as the text form rounds it.
    wall.*c.word = std::int32_t(std::lround(metres * kurvex::gtk::kUnitsPerMetre));
    return true;
  }
  const int word = text.trimmed().toInt(&ok, 0);
  if (ok) wall.*c.word = word;
  return ok;
}

SectionPanel::SectionPanel(QWidget* parent) : QWidget(parent) {
  title_ = new QLabel(this);
  length_ = numberBox(0.001, 1e6, " m");
  radius_ = numberBox(0.001, 1e6, " m");
  arc_ = numberBox(-359.999, 359.999, "\u00b0");
  form_ = new QFormLayout;
  form_->addRow(title_);
  form_->addRow("Length", length_);
  form_->addRow("Radius", radius_);
  form_->addRow("Arc (left +)", arc_);

  walls_ = new QTableWidget(0, kWallColumns, this);
  QStringList titles;
  for (const ColumnOf& c : kColumns) titles << c.title;
  walls_->setHorizontalHeaderLabels(titles);
  walls_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  walls_->setSelectionBehavior(QAbstractItemView::SelectRows);
  walls_->setSelectionMode(QAbstractItemView::SingleSelection);

  add_ = new QPushButton("Add", this);
  remove_ = new QPushButton("Remove", this);
  up_ = new QPushButton("Up", this);
  down_ = new QPushButton("Down", this);
  copy_ = new QPushButton("Copy to selection", this);
  add_->setToolTip("Adds a copy of the current wall after it, in every selected section");
  copy_->setToolTip("Gives the walls of this section to every selected section");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add_, remove_, up_, down_, copy_}) buttons->addWidget(b);

  auto* column = new QVBoxLayout(this);
  column->addLayout(form_);
  column->addWidget(new QLabel("Walls, from right to left", this));
  column->addWidget(walls_, 1);
  column->addLayout(buttons);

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
    const int row = currentWall();
    emit wallInserted(row + 1, row >= 0 ? shown_[std::size_t(row)] : LayoutWall{});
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
  showWalls(section != nullptr ? section->walls : std::vector<LayoutWall>{});
  filling_ = false;
}

void SectionPanel::showWalls(const std::vector<LayoutWall>& walls) {
  const int row = currentWall();
  shown_ = walls;
  walls_->setRowCount(int(walls.size()));
  for (int r = 0; r < int(walls.size()); ++r) {
    for (int c = 0; c < kWallColumns; ++c) {
      walls_->setItem(r, c, new QTableWidgetItem(WallCellText(walls[std::size_t(r)], c)));
    }
  }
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
  if (!SetWallCell(wall, column, text)) {
    filling_ = true;
    walls_->item(row, column)->setText(WallCellText(shown_[std::size_t(row)], column));
    filling_ = false;
    emit refused(QString("'%1' is not a number for %2.").arg(text, kColumns[std::size_t(column)].title));
    return;
  }
  if (wall != shown_[std::size_t(row)]) emit wallEdited(row, wall);
}

}  // namespace trazo
