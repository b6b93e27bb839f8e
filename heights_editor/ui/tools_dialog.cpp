/*
 * Builds the dialog once and refits it to a tool each time prepare is called. A box's enabled
 * state carries meaning: it is off for traces beyond the trace count and for the chosen source,
 * and targets reports just boxes that are both enabled and ticked. OK merely emits confirmed,
 * leaving the caller to read the fields and close the dialog.
 */
#include "tools_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "model/numbers.h"

namespace elevo {

ToolsDialog::ToolsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle("Copy coefficients");
  setModal(false);

  auto* sectors = new QGroupBox(" Sectors to copy ");
  source_ = new QComboBox;
  from_ = new QLineEdit("0");
  to_ = new QLineEdit;
  all_sectors_ = new QPushButton("All sectors");
  auto* sectors_grid = new QGridLayout(sectors);
  sectors_grid->addWidget(new QLabel("Source Trace:"), 0, 0);
  sectors_grid->addWidget(source_, 0, 1);
  sectors_grid->addWidget(new QLabel("From:"), 1, 0);
  sectors_grid->addWidget(from_, 1, 1);
  sectors_grid->addWidget(new QLabel("To:"), 2, 0);
  sectors_grid->addWidget(to_, 2, 1);
  sectors_grid->addWidget(all_sectors_, 3, 0, 1, 2);

  auto* traces = new QGroupBox(" Traces to receive values ");
  auto* traces_grid = new QGridLayout(traces);
  for (int i = 0; i < kMaxTraces; ++i) {
    boxes_[i] = new QCheckBox(QString("Trace %1").arg(i + 1));
    // Fills columns of four from top to bottom: i = 5, trace 6, lands in row 1, column 1.
    traces_grid->addWidget(boxes_[i], i % 4, i / 4);
  }
  select_all_ = new QPushButton("Select all traces");
  traces_grid->addWidget(select_all_, 4, 0, 1, 4);

  ok_ = new QPushButton("OK");
  cancel_ = new QPushButton("Cancel");
  ok_->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* top = new QHBoxLayout;
  top->addWidget(sectors);
  top->addWidget(traces);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(all_sectors_, &QPushButton::clicked, this, &ToolsDialog::resetRange);
  connect(select_all_, &QPushButton::clicked, this, [this] {
    for (auto* box : boxes_) {
      // Skips the source trace and traces that don't exist, which must stay unticked.
      if (box->isEnabled()) box->setChecked(true);
    }
  });
  // activated fires for user choices only, not for setCurrentIndex, which is why prepare calls
  // sourceChosen itself.
  connect(source_, &QComboBox::activated, this, &ToolsDialog::sourceChosen);
  connect(ok_, &QPushButton::clicked, this, &ToolsDialog::confirmed);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void ToolsDialog::resetRange() {
  from_->setText("0");
  // Sections count from 0, so 6 sections give the range 0 to 5.
  to_->setText(QString::number(ns_ - 1));
}

void ToolsDialog::prepare(const QString& caption, int nt, int ns, bool with_source) {
  // An open dialog being refitted keeps its range, its position and the ticks of traces that still
  // exist.
  const bool fresh = !isVisible();
  setWindowTitle(caption);
  nt_ = nt;
  ns_ = ns;
  source_->clear();
  for (int t = 1; t <= nt; ++t) source_->addItem(QString::fromStdString("Trace" + StrForm(t)));
  source_->setCurrentIndex(0);
  source_->setEnabled(with_source);
  for (int t = 1; t <= kMaxTraces; ++t) {
    QCheckBox* box = boxes_[t - 1];
    box->setEnabled(t <= nt);
    if (t > nt || fresh) box->setChecked(false);
  }
  // Must follow the loop above, which enables the box of every existing trace, the source's
  // included.
  if (with_source && nt > 0) sourceChosen(0);
  if (fresh) {
    resetRange();
    if (auto* screen = QGuiApplication::primaryScreen()) {
      // The size has to be settled before the move, because centring uses rect().
      adjustSize();
      move(screen->availableGeometry().center() - rect().center());
    }
  }
}

void ToolsDialog::sourceChosen(int index) {
  // The previous source isn't remembered, so all existing traces are enabled again before the new
  // one is locked. The old source's box comes back unticked.
  for (int t = 1; t <= nt_; ++t) boxes_[t - 1]->setEnabled(true);
  if (index < 0 || index >= nt_) return;
  boxes_[index]->setEnabled(false);
  boxes_[index]->setChecked(false);
}

QString ToolsDialog::fromText() const { return from_->text(); }
QString ToolsDialog::toText() const { return to_->text(); }
// An empty list has index -1 and so yields 0, which is no trace.
int ToolsDialog::sourceTrace() const { return source_->currentIndex() + 1; }

std::array<bool, ToolsDialog::kMaxTraces> ToolsDialog::targets() const {
  std::array<bool, kMaxTraces> on{};
  for (int i = 0; i < kMaxTraces; ++i) on[i] = boxes_[i]->isEnabled() && boxes_[i]->isChecked();
  return on;
}

}  // namespace elevo
