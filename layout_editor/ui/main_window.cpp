#include "layout_editor/ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/edit_bars.h"
#include "layout_editor/ui/findings_list.h"
#include "layout_editor/ui/help.h"
#include "layout_editor/ui/layout_command.h"
#include "layout_editor/ui/layout_file.h"
#include "layout_editor/ui/profile_strip.h"
#include "layout_editor/ui/section_panel.h"
#include "track_check/track_check.h"
#include "track_text/track_text.h"

namespace trazo {
namespace {

const QString kCaption = "trazo";
const QString kFileFilter = "Tracks (*.toml *.GTK *.gtk);;Text form (*.toml);;Track descriptions (*.GTK *.gtk)";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A panel the View menu lists.
QDockWidget* AddDock(QMainWindow* window, QWidget* panel, const QString& title, const QString& name,
                     Qt::DockWidgetArea area, const QString& tip) {
  auto* dock = new QDockWidget(title, window);
  dock->setObjectName(name);
  dock->setWidget(panel);
  panel->setToolTip(tip);
  window->addDockWidget(area, dock);
  return dock;
}

QString SectionLine(int index, const LayoutSection& s) {
  if (s.IsStraight()) return QString("%1  straight %2 m").arg(index).arg(LengthMetres(s), 0, 'f', 1);
  const CornerShape shape = ShapeOf(s);
  return QString("%1  corner r %2 m, %3\u00b0").arg(index).arg(shape.radius, 0, 'f', 1).arg(shape.arc, 0, 'f', 1);
}

}  // namespace

MainWindow::MainWindow(Dialogs* dialogs, QSettings* settings, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), recent_(settings) {
  sections_ = new QListWidget(this);
  sections_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  plan_ = new PlanView(this);
  profile_ = new ProfileStrip(this);
  auto* views = new QSplitter(Qt::Vertical, this);
  views->addWidget(plan_);
  views->addWidget(profile_);
  views->setStretchFactor(0, 1);
  panel_ = new SectionPanel(this);
  setCentralWidget(views);
  findings_ = new QListWidget(this);
  findings_->setWordWrap(true);
  QDockWidget* list = AddDock(this, sections_, "Sections", "sections", Qt::LeftDockWidgetArea,
                              "The track's sections in driving order; Shift or Ctrl selects a run");
  AddDock(this, panel_, "Section", "section", Qt::RightDockWidgetArea, "The selected section's shape");
  QDockWidget* walls = AddDock(this, panel_->wallsPart(), "Walls", "walls", Qt::RightDockWidgetArea,
                               "The selected section's walls, from right to left");
  QDockWidget* found = AddDock(this, findings_, "Findings", "findings", Qt::BottomDockWidgetArea,
                               "What the check finds in the track; click one to go there");
  resizeDocks({list, walls}, {170, 520}, Qt::Horizontal);
  resizeDocks({found}, {110}, Qt::Vertical);
  gap_ = new QLabel(this);
  gap_->setToolTip("How far the end of the last section is from the start of the first");
  pointer_ = new QLabel(this);
  pointer_->setObjectName("pointer");
  // As wide as the longest readout, so that the status bar does not shift as the pointer moves.
  pointer_->setMinimumWidth(pointer_->fontMetrics().horizontalAdvance(
      "x -00000.0 m, y -00000.0 m; section 000, lateral -00.00 m, height -00.00 m, slope -00.0%"));
  statusBar()->addPermanentWidget(pointer_);
  pointer_->hide();
  statusBar()->addPermanentWidget(gap_);
  elevo_ = new ElevoLink(this);
  connect(elevo_, &ElevoLink::fileChanged, this, &MainWindow::changedOnDisk);

  makeMenus();
  plan_menu_ = MakePlanMenu(this, [this](const QString& name) { return action(name); });
  section_menu_ = MakeSectionMenu(this, [this](const QString& name) { return action(name); });
  plan_->setContextMenuPolicy(Qt::CustomContextMenu);
  sections_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(plan_, &QWidget::customContextMenuRequested, this, &MainWindow::planMenuAt);
  connect(sections_, &QWidget::customContextMenuRequested, this, &MainWindow::sectionMenuAt);
  connect(sections_, &QListWidget::itemSelectionChanged, this, &MainWindow::listSelectionChanged);
  connect(findings_, &QListWidget::itemClicked, this, &MainWindow::findingClicked);
  connect(plan_, &PlanView::sectionClicked, this, &MainWindow::selectSection);
  connect(plan_, &PlanView::handleDragged, this, &MainWindow::dragHandle);
  connect(plan_, &PlanView::wallDragged, this, [this](int, int wall, WallEnds ends, double lat, int drag) {
    edit("Drag wall", MoveWallLine(layout_, selectedRun(), wall, ends, lat), drag);
  });
  connect(plan_, &PlanView::dragCancelled, this, [this](int drag) {
    if (DropDrag(&undo_, drag)) statusBar()->showMessage("Drag cancelled");
  });
  // The readout takes its room in the status bar only while the pointer is over the plan.
  connect(plan_, &PlanView::pointerMoved, this, [this](QPointF ground) {
    pointer_->setText(PointerReadout(plan_->plan(), ground));
    pointer_->show();
  });
  connect(plan_, &PlanView::pointerLeft, pointer_, &QLabel::hide);
  connect(profile_, &ProfileStrip::sectionClicked, this, &MainWindow::selectSection);
  connect(panel_, &SectionPanel::lengthEdited, this, &MainWindow::setLength);
  connect(panel_, &SectionPanel::cornerEdited, this, &MainWindow::setCorner);
  connect(panel_, &SectionPanel::wallEdited, this, [this](int index, const LayoutWall& wall) {
    edit("Edit wall", ReplaceWall(layout_, selectedRun(), index, wall));
  });
  connect(panel_, &SectionPanel::wallInserted, this, [this](int index, const LayoutWall& wall) {
    edit("Add wall", InsertWall(layout_, selectedRun(), index, wall));
    panel_->setCurrentWall(index);
  });
  connect(panel_, &SectionPanel::wallRemoved, this, [this](int index) {
    edit("Remove wall", RemoveWall(layout_, selectedRun(), index));
  });
  connect(panel_, &SectionPanel::wallMoved, this, [this](int index, int to) {
    edit(to < index ? "Move wall up" : "Move wall down", MoveWall(layout_, selectedRun(), index, to));
    panel_->setCurrentWall(to);
  });
  connect(panel_, &SectionPanel::copyWallsRequested, this, [this] { copyWalls(); });
  connect(panel_, &SectionPanel::refused, this,
          [this](const QString& why) { dialogs_->message(this, editor::PromptIcon::warning, kCaption, why); });
  connect(&undo_, &QUndoStack::cleanChanged, this, &MainWindow::updateTitle);
  refresh(true);
}

MainWindow::~MainWindow() {
  // The child widgets outlive the layout and the undo stack; a box that loses its focus while
  // they go must not edit what is gone.
  panel_->blockSignals(true);
}

QAction* MainWindow::addAction(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& slot,
                               const QKeySequence& keys) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  a->setShortcut(keys);
  connect(a, &QAction::triggered, this, slot);
  return a;
}

void MainWindow::makeMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  addAction(file, "open", "&Open...", [this] { openAnother(); }, QKeySequence::Open);
  recent_menu_ = file->addMenu("Open &Recent");
  recent_menu_->setObjectName("openRecent");
  // Filled as it opens: another window may have opened files meanwhile.
  connect(recent_menu_, &QMenu::aboutToShow, this,
          [this] { recent_.fillMenu(recent_menu_, [this](const QString& path) { openRecent(path); }); });
  addAction(file, "save", "&Save", [this] { save(); }, QKeySequence::Save);
  addAction(file, "saveAs", "Save &as...", [this] { saveAs(); }, QKeySequence::SaveAs);
  file->addSeparator();
  addAction(file, "openInElevo", "Edit &heights in elevo...", [this] { openInElevo(); });
  file->addSeparator();
  QAction* quit = file->addAction("&Quit", QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit_menu = menuBar()->addMenu("&Edit");
  QAction* undo = undo_.createUndoAction(this, "&Undo");
  undo->setObjectName("undo");
  undo->setStatusTip("Undo the last edit");
  undo->setShortcut(QKeySequence::Undo);
  QAction* redo = undo_.createRedoAction(this, "&Redo");
  redo->setObjectName("redo");
  redo->setStatusTip("Redo the edit undone last");
  redo->setShortcut(QKeySequence::Redo);
  edit_menu->addAction(undo);
  edit_menu->addAction(redo);
  edit_menu->addSeparator();
  addAction(edit_menu, "insertStraightBefore", "Insert straight &before", [this] { insertStraightBefore(); });
  addAction(edit_menu, "insertStraightAfter", "Insert &straight after", [this] { insertStraightAfter(); },
            QKeySequence("Ctrl+T"));
  addAction(edit_menu, "insertCornerBefore", "Insert corner b&efore", [this] { insertCornerBefore(); });
  addAction(edit_menu, "insertCornerAfter", "Insert &corner after", [this] { insertCornerAfter(); },
            QKeySequence("Ctrl+K"));
  addAction(edit_menu, "deleteSection", "&Delete section", [this] { deleteSection(); }, QKeySequence("Ctrl+Del"));
  addAction(edit_menu, "splitAtMiddle", "S&plit at the middle", [this] { splitAtMiddle(); });
  addAction(edit_menu, "splitAt", "Split &at...", [this] { splitAt(); });
  edit_menu->addSeparator();
  addAction(edit_menu, "closeLoop", "C&lose the loop...", [this] { closeLoop(); }, QKeySequence("Ctrl+L"));
  addAction(edit_menu, "copyWalls", "Copy &walls to the selection", [this] { copyWalls(); });

  QToolBar* bar = MakeEditToolBar(this, [this](const QString& name) { return action(name); });
  addToolBar(bar);

  QMenu* view = menuBar()->addMenu("&View");
  addAction(view, "zoomIn", "Zoom &in", [this] { plan_->zoomBy(1.5); }, QKeySequence("Ctrl+="))
      ->setShortcuts({QKeySequence("Ctrl+="), QKeySequence("Ctrl++")});
  addAction(view, "zoomOut", "Zoom &out", [this] { plan_->zoomBy(1 / 1.5); }, QKeySequence("Ctrl+-"));
  addAction(view, "fit", "&Whole track", [this] { plan_->fitAll(); }, QKeySequence("Ctrl+0"));
  addAction(view, "zoomSelection", "Zoom to the &selection", [this] { plan_->zoomToSelection(); },
            QKeySequence("Ctrl+9"));
  view->addSeparator();
  QAction* shade = addAction(view, "shadeByHeight", "Shade by &height", [] {});
  shade->setCheckable(true);
  connect(shade, &QAction::toggled, plan_, &PlanView::setHeightShading);
  view->addSeparator();
  for (QDockWidget* dock : findChildren<QDockWidget*>()) view->addAction(dock->toggleViewAction());
  view->addAction(bar->toggleViewAction());
  makeHelpMenu();
}

void MainWindow::makeHelpMenu() {
  QMenu* help = menuBar()->addMenu("&Help");
  addAction(help, "guide", "&Guide", [this] { showHelp("Guide", GuideText()); }, QKeySequence::HelpContents);
  addAction(help, "keys", "&Keys", [this] { showHelp("Keys", KeysText(menuBar())); });
  addAction(help, "about", "&About trazo", [this] {
    dialogs_->message(this, editor::PromptIcon::information, "About trazo", AboutText());
  });
}

void MainWindow::showHelp(const QString& title, const QString& html) {
  if (help_ == nullptr) help_ = new HelpWindow(this);
  help_->showText(title, html);
}

void MainWindow::planMenuAt(QPoint pixel) {
  const int section = SectionAt(plan_->plan(), plan_->groundOf(pixel));
  const SectionRun run = selectedRun();
  // The edits apply to what is selected: the section under the pointer, unless it is part of the
  // selected run already.
  if (section >= 0 && (section < run.first || section > run.last)) selectSection(section);
  plan_menu_->popup(plan_->mapToGlobal(pixel));
}

void MainWindow::sectionMenuAt(QPoint pixel) {
  const QListWidgetItem* item = sections_->itemAt(pixel);
  if (item != nullptr && !item->isSelected()) selectSection(sections_->row(item));
  section_menu_->popup(sections_->viewport()->mapToGlobal(pixel));
}

void MainWindow::findingClicked(const QListWidgetItem* item) {
  const int section = item->data(kSectionRole).toInt();
  if (section < 0 || section >= int(plan_->plan().sections.size())) return;
  selectSection(section);
  const PlanSection& shown = plan_->plan().sections[std::size_t(section)];
  plan_->showPlace(item->data(kAtEndRole).toBool() ? shown.end : shown.label);
}

QAction* MainWindow::action(const QString& name) const { return findChild<QAction*>(name); }

bool MainWindow::openFile(const QString& path) {
  TrackLayout layout;
  std::vector<std::string> filled;
  std::string err;
  if (!ReadLayoutFile(path.toStdString(), &layout, &filled, &err)) {
    dialogs_->message(this, editor::PromptIcon::critical, kCaption, Q(err));
    return false;
  }
  layout_ = std::move(layout);
  path_ = path;
  recent_.add(path);
  undo_.clear();
  current_ = layout_.sections.empty() ? -1 : 0;
  refresh(true);
  selectSection(current_);
  QStringList notes;
  for (const std::string& line : filled) notes << Q(line);
  statusBar()->showMessage(notes.isEmpty() ? "Opened " + path : "Opened " + path + "; filled in " + notes.join("; "));
  return true;
}

void MainWindow::openAnother() {
  if (!maySave()) return;
  const QString path = dialogs_->openFileName(this, kFileFilter);
  if (!path.isEmpty()) openFile(path);
}

void MainWindow::openRecent(const QString& path) {
  if (maySave() && !openFile(path)) recent_.remove(path);
}

bool MainWindow::save() { return path_.isEmpty() ? saveAs() : writeTo(path_); }

bool MainWindow::saveAs() {
  const QString path = dialogs_->saveFileName(this, kFileFilter, path_);
  return !path.isEmpty() && writeTo(path);
}

bool MainWindow::writeTo(const QString& path) {
  std::string err;
  if (!WriteLayoutFile(path.toStdString(), layout_, &err)) {
    dialogs_->message(this, editor::PromptIcon::critical, kCaption, Q(err));
    return false;
  }
  path_ = path;
  recent_.add(path);
  undo_.setClean();
  updateTitle();
  statusBar()->showMessage("Saved " + path);
  return true;
}

bool MainWindow::maySave() {
  if (undo_.isClean()) return true;
  const QString name = path_.isEmpty() ? "the track" : QFileInfo(path_).fileName();
  switch (dialogs_->askSave(this, kCaption, "Save the changes to " + name + "?")) {
    case editor::SaveAnswer::save:
      return save();
    case editor::SaveAnswer::discard:
      return true;
    case editor::SaveAnswer::cancel:
      return false;
  }
  return false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (maySave()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::updateTitle() {
  const QString name = path_.isEmpty() ? "untitled" : QFileInfo(path_).fileName();
  setWindowTitle(name + "[*] - trazo");
  setWindowModified(!undo_.isClean());
}

SectionRun MainWindow::selectedRun() const {
  int first = current_, last = current_;
  for (const QListWidgetItem* item : sections_->selectedItems()) {
    const int row = sections_->row(item);
    first = std::min(first, row);
    last = std::max(last, row);
  }
  return {first, last};
}

void MainWindow::selectSection(int section) {
  if (section < 0 || section >= int(layout_.sections.size())) return;
  current_ = section;
  listing_ = true;
  sections_->setCurrentRow(section, QItemSelectionModel::ClearAndSelect);
  listing_ = false;
  showCurrent();
}

void MainWindow::listSelectionChanged() {
  if (listing_) return;
  const int row = sections_->currentRow();
  if (row >= 0) current_ = row;
  showCurrent();
}

void MainWindow::showCurrent() {
  const bool valid = current_ >= 0 && current_ < int(layout_.sections.size());
  panel_->showSection(current_, valid ? &layout_.sections[std::size_t(current_)] : nullptr);
  const SectionRun run = selectedRun();
  const PlanSelection selection{valid ? current_ : -1, valid ? run.first : -1, valid ? run.last : -1};
  plan_->setSelection(selection);
  profile_->setSelection(selection);
}

void MainWindow::refresh(bool fit) {
  td_ = tracktext::DescriptionOf(layout_);
  plan_->setPlan(GeometryOf(td_), fit);
  profile_->setTrack(plan_->plan().track);
  report_ = trackcheck::CheckTrack(layout_, {path_.toStdString()});
  current_ = std::min(current_, int(layout_.sections.size()) - 1);
  if (current_ < 0 && !layout_.sections.empty()) current_ = 0;
  refreshSectionList();
  refreshFindings();
  if (td_.sections.empty()) {
    gap_->setText("No sections");
  } else {
    const kurvex::LoopGap gap = kurvex::ClosingGap(td_);
    gap_->setText(QString("Closing gap: %1 m, %2\u00b0%3")
                      .arg(gap.metres, 0, 'f', 3)
                      .arg(gap.degrees, 0, 'f', 3)
                      .arg(kurvex::IsClosed(gap) ? " (closed)" : ""));
  }
  showCurrent();
  updateTitle();
}

void MainWindow::refreshSectionList() {
  listing_ = true;
  const int count = int(layout_.sections.size());
  while (sections_->count() > count) delete sections_->takeItem(sections_->count() - 1);
  while (sections_->count() < count) sections_->addItem(QString());
  for (int i = 0; i < count; ++i) sections_->item(i)->setText(SectionLine(i, layout_.sections[std::size_t(i)]));
  if (current_ >= 0 && !sections_->item(current_)->isSelected()) {
    sections_->setCurrentRow(current_, QItemSelectionModel::ClearAndSelect);
  }
  listing_ = false;
}

void MainWindow::refreshFindings() { ShowFindings(findings_, FindingLines(report_)); }

void MainWindow::edit(const QString& text, const EditResult& result, int drag) {
  if (!result.change) {
    if (drag != 0) {
      statusBar()->showMessage(Q(result.error));
    } else {
      dialogs_->message(this, editor::PromptIcon::warning, kCaption, Q(result.error));
    }
    return;
  }
  if (result.change->empty()) return;
  undo_.push(new LayoutCommand(&layout_, text, *result.change, [this](int) { refresh(); }, drag));
}

void MainWindow::insertStraightBefore() { insertSection(true, false); }
void MainWindow::insertStraightAfter() { insertSection(true, true); }
void MainWindow::insertCornerBefore() { insertSection(false, false); }
void MainWindow::insertCornerAfter() { insertSection(false, true); }

void MainWindow::insertSection(bool straight, bool after) {
  const int at = std::max(current_, 0) + (after && current_ >= 0 ? 1 : 0);
  NewSection section;
  section.straight = straight;
  edit(straight ? "Insert straight" : "Insert corner", InsertSection(layout_, at, section));
  selectSection(at);
}

void MainWindow::deleteSection() { edit("Delete section", DeleteSection(layout_, current_)); }

void MainWindow::splitAtMiddle() {
  if (current_ < 0) return;
  edit("Split section", SplitSection(layout_, current_, LengthMetres(layout_.sections[std::size_t(current_)]) / 2));
}

void MainWindow::splitAt() {
  if (current_ < 0) return;
  const double length = LengthMetres(layout_.sections[std::size_t(current_)]);
  const std::optional<double> metres =
      dialogs_->askNumber(this, "Split section", QString("Split section %1 at (metres from its start):").arg(current_),
                          length / 2, 0, length);
  if (metres) edit("Split section", SplitSection(layout_, current_, *metres));
}

void MainWindow::closeLoop() {
  if (current_ < 0) return;
  int a = current_, b = -1;
  const QList<QListWidgetItem*> picked = sections_->selectedItems();
  if (picked.size() == 2) {
    a = sections_->row(picked[0]);
    b = sections_->row(picked[1]);
  } else {
    QStringList choices;
    for (int i = 0; i < int(layout_.sections.size()); ++i) choices << SectionLine(i, layout_.sections[std::size_t(i)]);
    const std::optional<int> other = dialogs_->askChoice(
        this, "Close the loop",
        QString("Section %1 and which other section should change so that the track closes?").arg(a), choices,
        std::min(a + 1, int(choices.size()) - 1));
    if (!other) return;
    b = *other;
  }
  edit("Close the loop", CloseLoop(layout_, std::min(a, b), std::max(a, b)));
}

void MainWindow::copyWalls() {
  if (current_ >= 0) edit("Copy walls", CopyWalls(layout_, current_, selectedRun()));
}

void MainWindow::setLength(double metres) { edit("Length", SetStraightLength(layout_, current_, metres)); }

void MainWindow::setCorner(double radius, double arc) { edit("Corner", SetCorner(layout_, current_, radius, arc)); }

void MainWindow::dragHandle(int section, double value, int drag) {
  if (section < 0 || section >= int(layout_.sections.size())) return;
  const LayoutSection& dragged = layout_.sections[std::size_t(section)];
  if (dragged.IsStraight()) {
    edit("Drag length", SetStraightLength(layout_, section, value), drag);
  } else {
    edit("Drag arc", SetCorner(layout_, section, ShapeOf(dragged).radius, value), drag);
  }
}

void MainWindow::openInElevo() {
  if (!undo_.isClean() || path_.isEmpty()) {
    const QString name = path_.isEmpty() ? "the track" : QFileInfo(path_).fileName();
    switch (dialogs_->askSave(this, kCaption,
                              "elevo opens the track as it is saved. Save the changes to " + name + " first?")) {
      case editor::SaveAnswer::save:
        if (!save()) return;
        break;
      case editor::SaveAnswer::discard:
        if (path_.isEmpty()) return;  // nothing saved that elevo could open
        break;
      case editor::SaveAnswer::cancel:
        return;
    }
  }
  if (IsTextFile(path_.toStdString())) {
    // elevo reads only the .GTK: the track goes on as one.
    statusBar()->showMessage("elevo reads only .GTK files: save the track as one");
    const QString gtk = dialogs_->saveFileName(this, "Track descriptions (*.GTK *.gtk)",
                                               QFileInfo(path_).path() + "/" + QFileInfo(path_).completeBaseName() + ".GTK");
    if (gtk.isEmpty()) return;
    if (IsTextFile(gtk.toStdString())) {
      dialogs_->message(this, editor::PromptIcon::warning, kCaption, "elevo reads only .GTK files, not " + gtk);
      return;
    }
    if (!writeTo(gtk)) return;
  }
  const QString error = elevo_->open(path_);
  if (!error.isEmpty()) {
    dialogs_->message(this, editor::PromptIcon::warning, kCaption,
                      "elevo could not be started (" + ElevoProgram() + "): " + error);
    return;
  }
  statusBar()->showMessage("elevo edits the heights of " + path_ + "; trazo reads the file again when elevo saves it");
}

void MainWindow::changedOnDisk(const QString& path) {
  if (path != path_) return;
  TrackLayout layout;
  std::vector<std::string> filled;
  std::string err;
  // A file caught halfway through a write is read at the next signal.
  if (!ReadLayoutFile(path.toStdString(), &layout, &filled, &err) || layout == layout_) return;
  if (!undo_.isClean()) {
    dialogs_->message(this, editor::PromptIcon::warning, kCaption,
                      QFileInfo(path).fileName() +
                          " was changed on disk (by elevo?) while trazo holds unsaved changes. Saving here would "
                          "overwrite what was written there; open the file again to see it.");
    return;
  }
  layout_ = std::move(layout);
  undo_.clear();
  refresh();
  statusBar()->showMessage("Read " + path + " again: it was changed on disk");
}

}  // namespace trazo
