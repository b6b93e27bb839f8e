/*
 * Holds the track being edited, its undo stack and the selection, and keeps the list, plan,
 * profile, panel and findings in step with them. A gesture, menu action or typed value goes to a
 * model function that computes a change from the layout without applying it; edit() then refuses
 * it or pushes it as a LayoutCommand. The command changes the words and calls back with the
 * selection that goes with them, and refresh() derives geometry, check report and texts anew.
 * Opening, starting anew and rereading from disk replace the layout directly and so clear the
 * stack. Typing still pending in the panel is committed before saving, undoing or redoing.
 */
#include "layout_editor/ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "common/qt/shortcut_passage.h"
#include "layout_editor/model/new_track.h"
#include "layout_editor/ui/dialogs.h"
#include "layout_editor/ui/edit_bars.h"
#include "layout_editor/ui/findings_list.h"
#include "layout_editor/ui/help.h"
#include "layout_editor/ui/layout_command.h"
#include "layout_editor/ui/layout_file.h"
#include "layout_editor/ui/profile_strip.h"
#include "layout_editor/ui/section_panel.h"
#include "track_check/track_check.h"
#include "track_fit/traced_line.h"
#include "track_text/track_text.h"

namespace trazo {
namespace {

const QString kCaption = "trazo";
const QString kFileFilter = "Tracks (*.toml *.GTK *.gtk);;Text form (*.toml);;Track descriptions (*.GTK *.gtk)";
const QString kTracedLineFilter = "Traced lines (*.csv *.gpx *.kml *.geojson *.json)";

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A panel the View menu lists.
QDockWidget* AddDock(QMainWindow* window, QWidget* panel, const QString& title, const QString& name,
                     Qt::DockWidgetArea area, const QString& tip) {
  // The View menu collects the docks with findChildren(), so a dock has to be added before
  // makeMenus() runs to be listed there.
  auto* dock = new QDockWidget(title, window);
  dock->setObjectName(name);
  dock->setWidget(panel);
  panel->setToolTip(tip);
  window->addDockWidget(area, dock);
  return dock;
}

// One line of the section list, also used for the choices in closeLoop(). Section 3, a straight of
// 120.04 m, reads "3  straight 120.0 m"; a corner shows its radius and its arc in degrees instead,
// where the arc may be negative.
QString SectionLine(int index, const LayoutSection& s) {
  if (s.IsStraight()) return QString("%1  straight %2 m").arg(index).arg(LengthMetres(s), 0, 'f', 1);
  const CornerShape shape = ShapeOf(s);
  return QString("%1  corner r %2 m, %3\u00b0").arg(index).arg(shape.radius, 0, 'f', 1).arg(shape.arc, 0, 'f', 1);
}

// "sections 2, 7" for undo steps and the panel.
QString Named(const SectionSet& sections) { return Q(tracktext::SectionsText(sections)); }

// "Lengthen section 7", "Shorten sections 2, 7", or "Set the length of ..." when they differ.
QString LengthStep(const TrackLayout& layout, const SectionSet& sections, double metres) {
  // Compares the new length with the lengths before the edit, so it has to run before the change
  // is pushed. Straights of 40 and 60 m set to 80 m give "Lengthen"; set to 50 m, or to 60 m,
  // which one of them already has, they give the neutral wording.
  bool longer = true, shorter = true;
  for (int s : sections) {
    const double now = LengthMetres(layout.sections[std::size_t(s)]);
    longer = longer && metres > now;
    shorter = shorter && metres < now;
  }
  if (longer) return "Lengthen " + Named(sections);
  if (shorter) return "Shorten " + Named(sections);
  return "Set the length of " + Named(sections);
}

}  // namespace

// The order matters: the docks come before makeMenus(), which lists them; the context menus and
// the shortcut passage come after it, since they need its actions; and refresh() comes last, when
// every widget it fills exists.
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
                              "The track's sections in driving order; Ctrl adds or removes one, Shift selects a run");
  AddDock(this, panel_, "Section", "section", Qt::RightDockWidgetArea, "The selected sections' shape");
  // The wall part belongs to the same SectionPanel but sits in a dock of its own, so it can be
  // moved or hidden apart from the section's shape.
  QDockWidget* walls = AddDock(this, panel_->wallsPart(), "Walls", "walls", Qt::RightDockWidgetArea,
                               "The current section's walls, from right to left; edits apply to every selected section");
  QDockWidget* found = AddDock(this, findings_, "Findings", "findings", Qt::BottomDockWidgetArea,
                               "What the check finds in the track; click one to go there");
  // Wide enough for a long line of a real circuit, and its scroll bar.
  const int list_width = sections_->fontMetrics().horizontalAdvance("000  corner r 9999.9 m, -179.9\u00b0") +
                         sections_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
  resizeDocks({list, walls}, {list_width, 520}, Qt::Horizontal);
  resizeDocks({found}, {110}, Qt::Vertical);
  // The gap stays in sight whatever the message beside it: the message is cut, not the gap.
  gap_ = new QLabel(this);
  gap_->setObjectName("closingGap");
  gap_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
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
  // A QLineEdit with the focus takes the undo and redo keys for its own text. The passage is
  // therefore given the window's two actions and told which fields to watch.
  auto* passage = new editor::ShortcutPassage({undo_action_, redo_action_}, this);
  for (QLineEdit* field : {panel_->lengthBox(), panel_->radiusBox(), panel_->arcBox()}) passage->watch(field);

  // The menu is put together from existing actions, looked up by object name, so a context menu
  // entry shares its shortcut, text and enabled state with the menu bar's.
  plan_menu_ = MakePlanMenu(this, [this](const QString& name) { return action(name); });
  section_menu_ = MakeSectionMenu(this, [this](const QString& name) { return action(name); });
  plan_->setContextMenuPolicy(Qt::CustomContextMenu);
  sections_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(plan_, &QWidget::customContextMenuRequested, this, &MainWindow::planMenuAt);
  connect(sections_, &QWidget::customContextMenuRequested, this, &MainWindow::sectionMenuAt);
  connect(sections_, &QListWidget::itemSelectionChanged, this, &MainWindow::listSelectionChanged);
  connect(findings_, &QListWidget::itemClicked, this, &MainWindow::findingClicked);
  connect(plan_, &PlanView::sectionClicked, this, &MainWindow::planClicked);
  // A box drawn in the plan adds to the selection and does not replace it.
  connect(plan_, &PlanView::boxSelected, this, [this](const QRectF& ground) {
    selection_.Add(SectionsIn(plan_->plan(), ground));
    showSelection();
  });
  connect(plan_, &PlanView::handleDragged, this, &MainWindow::dragHandle);
  // The section whose wall was grabbed is ignored: the drag moves that wall in every selected
  // section. The drag number travels along so that the stream of small moves ends up as one undo
  // step.
  connect(plan_, &PlanView::wallDragged, this, [this](int, int wall, WallEnds ends, double lat, int drag) {
    edit("Drag the " + Q(WallName(wall)) + " in " + Named(selection_.sections()),
         MoveWallLine(layout_, selection_.sections(), wall, ends, lat), {}, drag);
  });
  // The message comes after DropDrag() because taking the step back runs the command's callback,
  // which clears the status bar. When the last step is not this drag's, nothing was changed and
  // nothing is said.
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
  connect(panel_, &SectionPanel::radiusEdited, this, [this](double radius) {
    edit("Change the radius of " + Named(selection_.sections()), SetCornerRadius(layout_, selection_.sections(), radius));
  });
  connect(panel_, &SectionPanel::arcEdited, this, [this](double arc) {
    edit("Change the arc of " + Named(selection_.sections()), SetCornerArc(layout_, selection_.sections(), arc));
  });
  connect(panel_, &SectionPanel::wallFieldEdited, this, [this](int row, int column, std::int32_t word) {
    edit("Change " + WallColumnName(column) + " of the " + Q(WallName(row)) + " in " + Named(selection_.sections()),
         SetWallField(layout_, selection_.sections(), row, WallColumnWord(column), word));
  });
  connect(panel_, &SectionPanel::wallInserted, this, [this](int index, const LayoutWall& wall) {
    // Pushing the command has already refreshed the panel when edit() returns, so the new row
    // exists and can be made current. After a refusal the current wall stays as it is.
    if (edit("Add the " + Q(WallName(index)) + " to " + Named(selection_.sections()),
             InsertWall(layout_, selection_.sections(), index, wall))) {
      panel_->setCurrentWall(index);
    }
  });
  connect(panel_, &SectionPanel::wallRemoved, this, [this](int row) {
    edit("Remove the " + Q(WallName(row)) + " from " + Named(selection_.sections()),
         RemoveWall(layout_, selection_.sections(), row));
  });
  connect(panel_, &SectionPanel::wallMoved, this, [this](int row, int to) {
    // Walls are numbered from right to left, so a lower index lies further right: moving wall 3 to
    // 2 reads as a move to the right.
    const QString step = QString("Move the %1 %2 in ").arg(Q(WallName(row)), to < row ? "right" : "left") +
                         Named(selection_.sections());
    if (edit(step, MoveWall(layout_, selection_.sections(), row, to))) panel_->setCurrentWall(to);
  });
  connect(panel_, &SectionPanel::copyWallsRequested, this, [this] { copyWalls(); });
  connect(panel_, &SectionPanel::refused, this,
          [this](const QString& why) { dialogs_->message(this, editor::PromptIcon::warning, kCaption, why); });
  // Half-typed text counts as something to save or undo, so the actions are updated when it
  // appears or goes, not only when the stack changes.
  connect(panel_, &SectionPanel::pendingChanged, this, &MainWindow::updateActions);
  connect(&undo_, &QUndoStack::cleanChanged, this, &MainWindow::updateTitle);
  connect(&undo_, &QUndoStack::indexChanged, this, &MainWindow::updateActions);
  refresh(true);
}

MainWindow::~MainWindow() {
  // The child widgets outlive the layout and the undo stack; a box that loses its focus while
  // they go must not edit what is gone.
  panel_->blockSignals(true);
  // The stack empties itself when destroyed and would tell this half-destroyed window so.
  undo_.blockSignals(true);
}

// Gives an action the object name by which action() finds it for the toolbar and the context
// menus. With needs_track it also joins track_actions_, which updateActions() switches on and off
// with the presence of a track.
QAction* MainWindow::addAction(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& slot,
                               const QList<QKeySequence>& keys, bool needs_track) {
  QAction* a = menu->addAction(text);
  a->setObjectName(name);
  a->setShortcuts(keys);
  connect(a, &QAction::triggered, this, slot);
  if (needs_track) track_actions_.push_back(a);
  return a;
}

void MainWindow::makeMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  addAction(file, "new", "&New", [this] { newTrack(); }, {QKeySequence::New}, false);
  addAction(file, "open", "&Open...", [this] { openAnother(); }, {QKeySequence::Open}, false);
  recent_menu_ = file->addMenu("Open &Recent");
  recent_menu_->setObjectName("openRecent");
  // Filled as it opens: another window may have opened files meanwhile.
  connect(recent_menu_, &QMenu::aboutToShow, this,
          [this] { recent_.fillMenu(recent_menu_, [this](const QString& path) { openRecent(path); }); });
  save_action_ = addAction(file, "save", "&Save", [this] { save(); }, {QKeySequence::Save});
  addAction(file, "saveAs", "Save &as...", [this] { saveAs(); }, {QKeySequence::SaveAs});
  file->addSeparator();
  addAction(file, "openInElevo", "Edit &heights in elevo...", [this] { openInElevo(); });
  file->addSeparator();
  addAction(file, "showTracedLine", "Show &traced line...", [this] {
    const QString path = dialogs_->openFileName(this, kTracedLineFilter);
    if (!path.isEmpty()) showTracedLine(path);
  });
  // Kept out of track_actions_, as updateActions() would otherwise enable it whenever there is a
  // track. showTracedLine() and hideTracedLine() switch it, and a line can be shown without a
  // track.
  hide_traced_action_ = addAction(file, "hideTracedLine", "Hi&de traced line", [this] { hideTracedLine(); }, {}, false);
  hide_traced_action_->setEnabled(false);
  file->addSeparator();
  // Quitting closes the window, so it passes through closeEvent() and its question about unsaved
  // changes.
  QAction* quit = file->addAction("&Quit", QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit_menu = menuBar()->addMenu("&Edit");
  // Both bindings of Redo, whatever the desktop's own.
  undo_action_ = addAction(edit_menu, "undo", "&Undo", [this] { undo(); }, {QKeySequence("Ctrl+Z")});
  undo_action_->setStatusTip("Undo the last edit");
  redo_action_ = addAction(edit_menu, "redo", "&Redo", [this] { redo(); },
                           {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
  redo_action_->setStatusTip("Redo the edit undone last");
  // The stack sends the text of the step now next in line, empty when there is none, so the entry
  // reads for example "Undo Lengthen section 7".
  connect(&undo_, &QUndoStack::undoTextChanged, this,
          [this](const QString& step) { undo_action_->setText(step.isEmpty() ? "&Undo" : "&Undo " + step); });
  connect(&undo_, &QUndoStack::redoTextChanged, this,
          [this](const QString& step) { redo_action_->setText(step.isEmpty() ? "&Redo" : "&Redo " + step); });
  edit_menu->addSeparator();
  addAction(edit_menu, "insertStraightBefore", "Insert straight &before", [this] { insertSection(true, false); });
  addAction(edit_menu, "insertStraightAfter", "Insert &straight after", [this] { insertSection(true, true); },
            {QKeySequence("Ctrl+T")});
  addAction(edit_menu, "insertCornerBefore", "Insert corner b&efore", [this] { insertSection(false, false); });
  addAction(edit_menu, "insertCornerAfter", "Insert &corner after", [this] { insertSection(false, true); },
            {QKeySequence("Ctrl+K")});
  addAction(edit_menu, "deleteSection", "&Delete the selected sections", [this] { deleteSections(); },
            {QKeySequence(Qt::Key_Delete), QKeySequence("Ctrl+Del")});
  addAction(edit_menu, "splitAtMiddle", "S&plit at the middle", [this] { splitAtMiddle(); });
  addAction(edit_menu, "splitAt", "Split &at...", [this] { splitAt(); });
  edit_menu->addSeparator();
  addAction(edit_menu, "closeLoop", "C&lose the loop...", [this] { closeLoop(); }, {QKeySequence("Ctrl+L")});
  addAction(edit_menu, "copyWalls", "Copy &walls to the selection", [this] { copyWalls(); });

  // Built only now because it looks its actions up by name, which gives nothing for those not
  // added yet.
  QToolBar* bar = MakeEditToolBar(this, [this](const QString& name) { return action(name); });
  addToolBar(bar);

  QMenu* view = menuBar()->addMenu("&View");
  addAction(view, "zoomIn", "Zoom &in", [this] { plan_->zoomBy(1.5); }, {QKeySequence("Ctrl+="), QKeySequence("Ctrl++")});
  addAction(view, "zoomOut", "Zoom &out", [this] { plan_->zoomBy(1 / 1.5); }, {QKeySequence("Ctrl+-")});
  addAction(view, "fit", "&Whole track", [this] { plan_->fitAll(); }, {QKeySequence("Ctrl+0")});
  addAction(view, "zoomSelection", "Zoom to the &selection", [this] { plan_->zoomToSelection(); },
            {QKeySequence("Ctrl+9")});
  view->addSeparator();
  // The slot is empty because the work hangs on toggled, which carries the new state and also
  // fires when the check mark is set from code.
  QAction* shade = addAction(view, "shadeByHeight", "Shade by &height", [] {});
  shade->setCheckable(true);
  connect(shade, &QAction::toggled, plan_, &PlanView::setHeightShading);
  view->addSeparator();
  // Qt's own toggle actions are listed here, so they stay right when a panel is closed with its
  // own button.
  for (QDockWidget* dock : findChildren<QDockWidget*>()) view->addAction(dock->toggleViewAction());
  view->addAction(bar->toggleViewAction());
  makeHelpMenu();
}

void MainWindow::makeHelpMenu() {
  QMenu* help = menuBar()->addMenu("&Help");
  addAction(help, "guide", "&Guide", [this] { showHelp("Guide", GuideText()); }, {QKeySequence::HelpContents}, false);
  // The text is made from the menu bar when the entry is chosen, so it shows the shortcuts as they
  // are then.
  addAction(help, "keys", "&Keys", [this] { showHelp("Keys", KeysText(menuBar())); }, {}, false);
  addAction(help, "about", "&About trazo", [this] {
    dialogs_->message(this, editor::PromptIcon::information, "About trazo", AboutText());
  }, {}, false);
}

void MainWindow::showHelp(const QString& title, const QString& html) {
  // One help window is made at first use and then reused, so asking for another page replaces the
  // text in it.
  if (help_ == nullptr) help_ = new HelpWindow(this);
  help_->showText(title, html);
}

void MainWindow::planMenuAt(QPoint pixel) {
  const int section = SectionAt(plan_->plan(), plan_->groundOf(pixel));
  // The edits apply to what is selected: the section under the pointer, unless it is selected
  // already.
  if (section >= 0 && !selection_.Contains(section)) selectSection(section);
  plan_menu_->popup(plan_->mapToGlobal(pixel));
}

void MainWindow::sectionMenuAt(QPoint pixel) {
  // For a scrolling widget the position of a context menu request is in viewport coordinates. That
  // is what itemAt() expects, and why the menu is placed through the viewport and not the list.
  const QListWidgetItem* item = sections_->itemAt(pixel);
  if (item != nullptr && !item->isSelected()) selectSection(sections_->row(item));
  section_menu_->popup(sections_->viewport()->mapToGlobal(pixel));
}

void MainWindow::findingClicked(const QListWidgetItem* item) {
  // A finding carries the section it is about. A number outside the plan, negative included,
  // leaves selection and view alone; otherwise the view goes to the section's end or to its label,
  // as the finding asks.
  const int section = item->data(kSectionRole).toInt();
  if (section < 0 || section >= int(plan_->plan().sections.size())) return;
  selectSection(section);
  const PlanSection& shown = plan_->plan().sections[std::size_t(section)];
  plan_->showPlace(item->data(kAtEndRole).toBool() ? shown.end : shown.label);
}

// Searches all children of the window and gives null for an unknown name, so the object name of an
// action must be unique and must match the one the menu builders ask for.
QAction* MainWindow::action(const QString& name) const { return findChild<QAction*>(name); }

// The same condition ReadLayoutFile() sets for a file it accepts: at least one section and one
// trace.
bool MainWindow::hasTrack() const { return !layout_.sections.empty() && layout_.trace_count > 0; }

void MainWindow::startEditing(TrackLayout layout, const QString& path, std::string text) {
  layout_ = std::move(layout);
  path_ = path;
  text_ = std::move(text);
  // Steps on the stack hold changes to the words of the previous layout and must not be applied to
  // this one. Clearing deletes them without undoing them and leaves the stack clean. Path and
  // layout are set first because the stack's signals update title and actions from them.
  undo_.clear();
  selection_.SelectOnly(0);
  refresh(true);
}

// Reads into locals first, so a file that fails leaves the present track, its path and its undo
// steps untouched. It does not ask about unsaved changes: openAnother() and openRecent() do that
// before calling it.
bool MainWindow::openFile(const QString& path) {
  TrackLayout layout;
  std::vector<std::string> filled;
  std::string err, text;
  if (!ReadLayoutFile(path.toStdString(), &layout, &filled, &err, &text)) {
    dialogs_->message(this, editor::PromptIcon::critical, kCaption, Q(err));
    return false;
  }
  startEditing(std::move(layout), path, std::move(text));
  recent_.add(path);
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
  // An entry leaves the recent list only when opening it was tried and failed. Cancelling the
  // question about unsaved changes keeps it.
  if (maySave() && !openFile(path)) recent_.remove(path);
}

void MainWindow::newTrack() {
  if (!maySave()) return;
  // With no path, the first save goes through saveAs(). The stack starts clean, so leaving a new
  // track before any edit raises no question.
  startEditing(NewTrack(), QString(), std::string());
  statusBar()->showMessage("A new track: a closed oval to reshape; Save names its file");
}

// The line is only drawn over the plan: it is no part of the layout, makes no undo step and is not
// saved. If reading fails, a line shown earlier stays.
bool MainWindow::showTracedLine(const QString& path) {
  trackfit::TracedLine line;
  std::string err;
  if (!trackfit::ReadTracedLine(path.toStdString(), &line, &err)) {
    dialogs_->message(this, editor::PromptIcon::critical, kCaption, Q(err));
    return false;
  }
  QPolygonF ground;
  for (std::size_t i = 0; i < line.size(); ++i) ground << QPointF(line.x[i], line.y[i]);
  plan_->setTracedLine(std::move(ground));
  hide_traced_action_->setEnabled(true);
  statusBar()->showMessage(QString("Traced line %1 (%2 points) drawn in magenta over the plan")
                               .arg(QFileInfo(path).fileName())
                               .arg(line.size()));
  return true;
}

void MainWindow::hideTracedLine() {
  plan_->setTracedLine({});
  hide_traced_action_->setEnabled(false);
}

bool MainWindow::save() {
  // A typed value that is refused stops the save, so the file is never written without a value
  // still standing in a box as if it had been accepted.
  if (!commitTyping()) return false;
  return path_.isEmpty() ? saveAs() : writeTo(path_);
}

bool MainWindow::saveAs() {
  // False also when the file dialog is cancelled. maySave() relies on this: a cancelled or failed
  // save then keeps the track open.
  if (!hasTrack() || !commitTyping()) return false;
  const QString path = dialogs_->saveFileName(this, kFileFilter, path_);
  return !path.isEmpty() && writeTo(path);
}

bool MainWindow::writeTo(const QString& path) {
  std::string err, note;
  // text_ is the text as last read, not as last saved, so each save works the whole difference
  // from it into the text. For a .GTK it is not used.
  if (!hasTrack() || !WriteLayoutFile(path.toStdString(), layout_, &err, text_, &note)) {
    dialogs_->message(this, editor::PromptIcon::critical, kCaption, Q(err));
    return false;
  }
  path_ = path;
  recent_.add(path);
  // Marks this point of the stack as the saved one, so undoing back to it later makes the track
  // clean again. The stack signals only a change of that state, hence the explicit updates: saving
  // an unchanged track under another name still changes the title.
  undo_.setClean();
  updateTitle();
  updateActions();
  statusBar()->showMessage(note.empty() ? "Saved " + path : "Saved " + path + "; " + Q(note));
  return true;
}

bool MainWindow::commitTyping() {
  // The commit travels through the panel's signals to edit(), whose result is lost on the way.
  // Comparing the count of refusals before and after tells whether the typed value was turned
  // down; with nothing pending the count stays and the answer is true.
  const int refused = refusals_;
  panel_->commitPendingEdit();
  return refusals_ == refused;
}

// Tells whether the present track may be given up. Choosing to save answers with the outcome of
// save(), so an error or a cancelled file dialog counts as no.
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
  if (!hasTrack()) {
    setWindowTitle("trazo");
    return;
  }
  const QString name = path_.isEmpty() ? "untitled" : QFileInfo(path_).fileName();
  // Qt replaces [*] with its mark for unsaved changes while the window is set as modified, and
  // leaves it out otherwise.
  setWindowTitle(name + "[*] - trazo");
  setWindowModified(!undo_.isClean());
}

void MainWindow::updateActions() {
  for (QAction* a : track_actions_) a->setEnabled(hasTrack());
  // Pending typing enables Undo even on an empty stack, because undo() commits it as a step first
  // and then takes that step back.
  undo_action_->setEnabled(hasTrack() && (undo_.canUndo() || panel_->hasPendingEdit()));
  // Saving an unchanged track would change nothing; a new one has no file yet.
  save_action_->setEnabled(hasTrack() && (!undo_.isClean() || path_.isEmpty() || panel_->hasPendingEdit()));
  redo_action_->setEnabled(hasTrack() && undo_.canRedo());
}

void MainWindow::undo() {
  if (commitTyping()) undo_.undo();
}

void MainWindow::redo() {
  // If the commit pushes a step, the stack drops what could be redone, as after any new edit, and
  // redo() then finds nothing to do.
  if (commitTyping()) undo_.redo();
}

void MainWindow::selectSection(int section) {
  if (section < 0 || section >= int(layout_.sections.size())) return;
  selection_.SelectOnly(section);
  showSelection();
}

void MainWindow::planClicked(int section, Qt::KeyboardModifiers modifiers) {
  // Ctrl toggles one section, Shift extends the selection to it, and a plain click selects it
  // alone. With both keys held, Ctrl decides.
  if (modifiers.testFlag(Qt::ControlModifier)) {
    selection_.Toggle(section);
  } else if (modifiers.testFlag(Qt::ShiftModifier)) {
    selection_.ExtendTo(section);
  } else {
    selection_.SelectOnly(section);
  }
  showSelection();
}

void MainWindow::listSelectionChanged() {
  // Set while this class itself fills or selects rows. Without the check those changes would come
  // back here as if the user had made them and overwrite the selection halfway.
  if (listing_) return;
  SectionSet rows;
  for (const QListWidgetItem* item : sections_->selectedItems()) rows.push_back(sections_->row(item));
  if (rows.empty()) {
    // The last section of a selection stays selected, as in the plan.
    showSelection();
    return;
  }
  selection_.Set(std::move(rows), sections_->currentRow());
  // The list shows this selection already; its own anchor for Shift-clicks stays untouched.
  showSelectionInViews();
  const int current = selection_.current();
  panel_->showSection(current, current >= 0 ? &layout_.sections[std::size_t(current)] : nullptr, Named(selection_.sections()));
}

void MainWindow::showSelection() {
  showSelectionInList();
  const int current = selection_.current();
  const bool valid = current >= 0 && current < int(layout_.sections.size());
  // The pointer leads into layout_.sections, whose storage an edit may replace, so refresh() comes
  // through here after a change to hand over a current one. Without a valid section the panel gets
  // null and an empty name.
  panel_->showSection(current, valid ? &layout_.sections[std::size_t(current)] : nullptr,
                      valid ? Named(selection_.sections()) : QString());
  showSelectionInViews();
}

void MainWindow::showSelectionInViews() {
  const PlanSelection selection{selection_.current(), selection_.sections()};
  plan_->setSelection(selection);
  profile_->setSelection(selection);
}

void MainWindow::showSelectionInList() {
  listing_ = true;
  // All rows are gathered first and selected in one call, so the list goes from the old selection
  // to the new one without a state in between.
  QItemSelection items;
  for (int s : selection_.sections()) {
    const QModelIndex index = sections_->model()->index(s, 0);
    items.select(index, index);
  }
  QItemSelectionModel* model = sections_->selectionModel();
  model->select(items, QItemSelectionModel::ClearAndSelect);
  if (selection_.current() >= 0) {
    // NoUpdate moves only the current row. With another flag, making a row current could undo the
    // selection of several rows set just above.
    model->setCurrentIndex(sections_->model()->index(selection_.current(), 0), QItemSelectionModel::NoUpdate);
    sections_->scrollTo(model->currentIndex());
  }
  listing_ = false;
}

// Order counts here: the geometry comes from td_, the profile takes its track from the plan just
// set, and the list must have its rows before showSelection() selects among them. With fit the
// plan shows the whole track again; otherwise an edit would keep the view where it is.
void MainWindow::refresh(bool fit) {
  if (hasTrack()) {
    td_ = tracktext::DescriptionOf(layout_);
    plan_->setPlan(GeometryOf(td_), fit);
    report_ = trackcheck::CheckTrack(layout_, {path_.toStdString()});
  } else {
    td_ = {};
    plan_->setPlan({}, true);
    report_ = {};
  }
  profile_->setTrack(plan_->plan().track);
  // The selection learns the present number of sections before it is shown. After changedOnDisk()
  // it still stems from the previous layout, which may have had more.
  selection_.Keep(int(layout_.sections.size()));
  refreshSectionList();
  refreshFindings();
  refreshGap();
  showSelection();
  updateTitle();
  updateActions();
}

void MainWindow::refreshSectionList() {
  // Removing a selected row changes the list's selection, which must not reach selection_. Rows
  // are reused and only the surplus is added or removed at the end, so the list is not emptied at
  // every edit.
  listing_ = true;
  const int count = int(layout_.sections.size());
  while (sections_->count() > count) delete sections_->takeItem(sections_->count() - 1);
  while (sections_->count() < count) sections_->addItem(QString());
  for (int i = 0; i < count; ++i) sections_->item(i)->setText(SectionLine(i, layout_.sections[std::size_t(i)]));
  listing_ = false;
}

void MainWindow::refreshFindings() {
  if (hasTrack()) {
    ShowFindings(findings_, FindingLines(report_));
  } else {
    findings_->clear();
  }
}

void MainWindow::refreshGap() {
  if (!hasTrack()) {
    gap_->setText("No track: File > New or Open");
    return;
  }
  const kurvex::LoopGap gap = kurvex::ClosingGap(td_);
  // A gap that rounds to nothing reads 0.000, never -0.000.
  const auto figure = [](double value) { return QString::number(std::fabs(value) < 5e-4 ? 0.0 : value, 'f', 3); };
  gap_->setText(QString("Closing gap: %1 m, %2\u00b0%3")
                    .arg(figure(gap.metres), figure(gap.degrees), kurvex::IsClosed(gap) ? " (closed)" : ""));
}

// Every edit ends here with a result already computed from the present layout. There are three
// outcomes: no change at all is a refusal, an empty change succeeds without making a step, and
// anything else becomes one undo step. Without after, the selection stays as it is.
bool MainWindow::edit(const QString& text, const EditResult& result, std::optional<SectionSelection> after, int drag) {
  if (!result.change) {
    ++refusals_;
    // A drag can be refused at many pointer positions in a row, so it reports in the status bar; a
    // dialog would interrupt the gesture each time.
    if (drag != 0) {
      statusBar()->showMessage(Q(result.error));
    } else {
      // The panel shows the sections as they are again, not what was typed.
      showSelection();
      dialogs_->message(this, editor::PromptIcon::warning, kCaption, Q(result.error));
    }
    return false;
  }
  // Typing the value a section already has lands here: no step is made, and the track does not
  // count as changed.
  if (result.change->empty()) return true;
  LayoutCommand::Selections selections{selection_, after.value_or(selection_)};
  // The stack takes ownership and calls redo() at once, so the words are changed and the callback
  // has refreshed all views before push() returns. References into layout_.sections taken before
  // this call may no longer hold after it.
  undo_.push(new LayoutCommand(&layout_, text, *result.change, std::move(selections),
                               [this](const SectionSelection& selection) {
                                 selection_ = selection;
                                 // A message about an earlier step would read as if about this one.
                                 statusBar()->clearMessage();
                                 refresh();
                               },
                               drag));
  return true;
}

void MainWindow::insertSection(bool straight, bool after) {
  const int current = selection_.current();
  // The new section takes the index at and is selected there. Next to section 4 it becomes 5 when
  // inserted after; inserted before, it becomes 4 and the old one moves to 5.
  const int at = current + (after ? 1 : 0);
  NewSection section;
  section.straight = straight;
  SectionSelection inserted;
  inserted.SelectOnly(at);
  edit(QString("Insert a %1 %2 section %3").arg(straight ? "straight" : "corner", after ? "after" : "before").arg(current),
       InsertSection(layout_, at, section), inserted);
}

void MainWindow::deleteSections() {
  const SectionSet sections = selection_.sections();
  SectionSelection next;
  const int left = int(layout_.sections.size()) - int(sections.size());
  // Selects what moves into the place of the first deleted section, or the last one left. Of 10
  // sections, deleting 3 and 4 selects 3; deleting 8 and 9 leaves 8 sections, so 8 is clamped to
  // 7.
  next.SelectOnly(std::clamp(sections.front(), 0, std::max(left - 1, 0)));
  edit("Delete " + Named(sections), DeleteSections(layout_, sections), next);
}

void MainWindow::split(const std::function<double(const LayoutSection&)>& metres_of) {
  const SectionSet sections = selection_.sections();
  // All splits form one result and so one undo step. The length is read from the layout handed to
  // the lambda, not from layout_, because s is an index into that one.
  const EditResult result = ForEachSection(layout_, sections, [&metres_of](const TrackLayout& l, int s) {
    return SplitSection(l, s, metres_of(l.sections[std::size_t(s)]));
  });
  // Each section moves on by the halves added before it.
  SectionSet halves;
  // Relies on the sections being in ascending order. Splitting 2 and 5 selects 2 and 3, then 6 and
  // 7, because the first split moved section 5 to 6.
  for (std::size_t i = 0; i < sections.size(); ++i) {
    halves.push_back(sections[i] + int(i));
    halves.push_back(sections[i] + int(i) + 1);
  }
  SectionSelection both;
  both.Set(halves, halves.front());
  edit("Split " + Named(sections), result, both);
}
void MainWindow::splitAtMiddle() {
  split([](const LayoutSection& s) { return LengthMetres(s) / 2; });
}

void MainWindow::splitAt() {
  // The same distance is used in every section, so the shortest sets the upper bound. Here 0 means
  // none seen yet: lengths of 40, 25 and 60 m give a range of 0 to 25 m with 12.5 m suggested.
  double shortest = 0;
  for (int s : selection_.sections()) {
    const double length = LengthMetres(layout_.sections[std::size_t(s)]);
    shortest = shortest == 0 ? length : std::min(shortest, length);
  }
  const std::optional<double> metres = dialogs_->askNumber(
      this, "Split", QString("Split %1 at (metres from the start of each):").arg(Named(selection_.sections())),
      shortest / 2, 0, shortest);
  if (metres) split([metres](const LayoutSection&) { return *metres; });
}

void MainWindow::closeLoop() {
  const SectionSet& picked = selection_.sections();
  int a = selection_.current(), b = -1;
  // Exactly two selected sections are taken as the pair to change. With any other number, the
  // current one is kept and the second is asked for.
  if (picked.size() == 2) {
    a = picked[0];
    b = picked[1];
  } else {
    QStringList choices;
    // Every section is listed in order, so the index of the choice is the section's number. The
    // section after the current one is suggested, bounded by the end of the list.
    for (int i = 0; i < int(layout_.sections.size()); ++i) choices << SectionLine(i, layout_.sections[std::size_t(i)]);
    const std::optional<int> other = dialogs_->askChoice(
        this, "Close the loop",
        QString("Section %1 and which other section should change so that the track closes?").arg(a), choices,
        std::min(a + 1, int(choices.size()) - 1));
    if (!other) return;
    b = *other;
  }
  edit(QString("Close the loop with sections %1 and %2").arg(std::min(a, b)).arg(std::max(a, b)),
       CloseLoop(layout_, std::min(a, b), std::max(a, b)));
}

void MainWindow::copyWalls() {
  // The current section, whose walls the panel shows, is the source, and the selection is the
  // target.
  const int from = selection_.current();
  edit(QString("Copy the walls of section %1 to ").arg(from) + Named(selection_.sections()),
       CopyWalls(layout_, from, selection_.sections()));
}

void MainWindow::setLength(double metres) {
  const SectionSet& sections = selection_.sections();
  // A step's text compares lengths, which only a set of straights has.
  const EditResult result = SetStraightLengths(layout_, sections, metres);
  // The step's name is worked out before edit() applies the change, while the old lengths are
  // still there to compare. On a refusal no name is needed, as no step is made.
  edit(result.change ? LengthStep(layout_, sections, metres) : QString(), result);
}

void MainWindow::dragHandle(int section, double value, int drag) {
  if (section < 0 || section >= int(layout_.sections.size())) return;
  // The value is a length in metres for a straight and an arc for a corner, which keeps its
  // radius. Unlike a wall drag, this changes only the section whose end is dragged, whatever else
  // is selected.
  const LayoutSection& dragged = layout_.sections[std::size_t(section)];
  const QString step = QString("Drag the end of section %1").arg(section);
  if (dragged.IsStraight()) {
    edit(step, SetStraightLength(layout_, section, value), {}, drag);
  } else {
    edit(step, SetCorner(layout_, section, ShapeOf(dragged).radius, value), {}, drag);
  }
}

void MainWindow::openInElevo() {
  if (!undo_.isClean() || path_.isEmpty()) {
    const QString name = path_.isEmpty() ? "the track" : QFileInfo(path_).fileName();
    switch (dialogs_->askSave(this, kCaption,
                              "elevo opens the track as it is saved. Save the changes to " + name + " first?")) {
      case editor::SaveAnswer::save:
        // Without a completed save elevo is not started.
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
    // Suggests the same folder and name with the other extension: oval.v2.toml becomes oval.GTK's
    // counterpart oval.v2.GTK, since only the last suffix is dropped.
    const QString gtk = dialogs_->saveFileName(this, "Track descriptions (*.GTK *.gtk)",
                                               QFileInfo(path_).path() + "/" + QFileInfo(path_).completeBaseName() + ".GTK");
    if (gtk.isEmpty()) return;
    // The form written follows the extension, so a .toml name chosen here would give another text
    // file. It is turned down before anything is written.
    if (IsTextFile(gtk.toStdString())) {
      dialogs_->message(this, editor::PromptIcon::warning, kCaption, "elevo reads only .GTK files, not " + gtk);
      return;
    }
    // writeTo() also makes the .GTK the window's own file. From here on path_ names what elevo
    // opens and what changedOnDisk() compares with.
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
  // A signal for a file this window no longer edits is ignored.
  if (path != path_) return;
  TrackLayout layout;
  std::vector<std::string> filled;
  std::string err, text;
  // A file caught halfway through a write is read at the next signal.
  if (!ReadLayoutFile(path.toStdString(), &layout, &filled, &err, &text) || layout == layout_) return;
  // The unsaved edits win over the file: nothing is reloaded, and the user decides which of the
  // two to keep.
  if (!undo_.isClean()) {
    dialogs_->message(this, editor::PromptIcon::warning, kCaption,
                      QFileInfo(path).fileName() +
                          " was changed on disk (by elevo?) while trazo holds unsaved changes. Saving here would "
                          "overwrite what was written there; open the file again to see it.");
    return;
  }
  // As on opening, the steps belong to the words just replaced and are cleared. The selection is
  // kept as far as the new layout has those sections.
  layout_ = std::move(layout);
  text_ = std::move(text);
  undo_.clear();
  refresh();
  statusBar()->showMessage("Read " + path + " again: it was changed on disk");
}

}  // namespace trazo
