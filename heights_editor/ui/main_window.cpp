/*
 * Ties the editor's widgets to one track held in memory. start() reads the settings, loads the
 * track and fills the lists; from then on a row change refreshes the panel and the views. Typed
 * values, mouse drags and tools change the track inside recordChange(), which turns the difference
 * into an undo step. Drawing goes through wantRedraw() and waits while ready_ is false, which
 * start() and the zoom set-ups rely on while their bars and scales disagree. Layout and mouse
 * positions are in twips, 15 to the pixel.
 */
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSessionManager>
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "edit_commands.h"
#include "model/height_math.h"
#include "model/numbers.h"
#include "scroll_bar.h"
#include "tools_dialog.h"
#include "views.h"
#include "zoom.h"

namespace elevo {
namespace {

constexpr const char* kCaption = "Track height coefficient editor";

// The coefficient tools: menu item and the name of its action.
struct ToolItem {
  Task task;
  const char* menu_text;
  const char* name;
};
constexpr ToolItem kTools[] = {{Task::Merge, "&Merge", "merge"},
                               {Task::CopyToOtherTraces, "&Copy to other traces", "copy"},
                               {Task::GenerateFromPoints, "&Generate from points", "generate"},
                               {Task::FixMismatches, "&Fix coefficients", "fix"}};

// The undo step of a tool is named like its menu item.
QString ToolStepText(Task task) {
  for (const ToolItem& tool : kTools) {
    // The ampersand marks the menu's access key and would show in the undo text: "&Merge" becomes
    // "Merge".
    if (tool.task == task) return QString(tool.menu_text).remove('&');
  }
  return QString();
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

double Number(const QLineEdit* field) { return LeadingNumber(field->text().toStdString()); }

QColor ToQColor(const Colour& c) { return QColor(c.red, c.green, c.blue); }

// Sets a label's text colour.
void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

// The legend labels also store the drawing colours: start() writes them into the palettes, and
// drawProfile() and drawCamber() read them back through this function.
QColor TextColour(const QLabel* label) { return label->palette().color(QPalette::WindowText); }

// Positions a widget in twips.
void Place(QWidget* w, double x, double y, double width, double height) {
  // Rounds to whole pixels, so 120 twips become 8. Width and height are held at 1 pixel or more,
  // which keeps a computed size of zero or less from reaching Qt.
  w->setGeometry(static_cast<int>(std::lround(x / kTwipsPerPixel)), static_cast<int>(std::lround(y / kTwipsPerPixel)),
                 std::max(1, static_cast<int>(std::lround(width / kTwipsPerPixel))),
                 std::max(1, static_cast<int>(std::lround(height / kTwipsPerPixel))));
}

// Width of a label's text in twips, with a little room.
double TextWidth(const QLabel* label) {
  // The 6 is added in pixels before the conversion: a text 100 pixels wide gives 106 * 15 = 1590
  // twips.
  return (label->fontMetrics().horizontalAdvance(label->text()) + 6) * kTwipsPerPixel;
}

// x mod n, never negative.
int Wrap(long long x, int n) { return n > 0 ? static_cast<int>(((x % n) + n) % n) : 0; }

}  // namespace

// The order of the build steps matters: buildMenus() creates the actions that setUsable()
// switches, and wireEvents() connects widgets that buildControls() has made. The controls stay
// disabled until start() has loaded a track.
MainWindow::MainWindow(const QString& program_dir, Prompts* prompts, QWidget* parent)
    : QMainWindow(parent), program_dir_(program_dir), prompts_(prompts) {
  // "[*]" shows as "*" while there are unsaved changes.
  setWindowTitle(QString(kCaption) + "[*]");
  QFont small = font();
  small.setPointSizeF(8);
  setFont(small);
  buildControls();
  buildMenus();
  wireEvents();
  setUsable(false);
  resize(1024, 720);
  connect(&undo_stack_, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });
  // The connection is direct because the session manager must get its answer while the signal is
  // still being delivered.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Logging out: the desktop lets the program ask about unsaved work where it allows questions.
    connect(app, &QGuiApplication::commitDataRequest, this, &MainWindow::commitData, Qt::DirectConnection);
  }
}

MainWindow::~MainWindow() {
  // The stack empties itself when destroyed and would tell this half-destroyed window so.
  undo_stack_.blockSignals(true);
}

QString MainWindow::iniPath() const {
  return settings_path_.isEmpty() ? program_dir_ + "/" + kSettingsFileName : settings_path_;
}

// Files named in the settings are looked up beside the settings file, not in the working
// directory: with /a/b/my.ini this is /a/b.
std::string MainWindow::filesFolder() const { return QFileInfo(iniPath()).absolutePath().toStdString(); }

// Only stores the path; it has to be called before start(), which does the reading. The same holds
// for setTrackFile().
void MainWindow::setSettingsFile(const QString& path) { settings_path_ = path; }

void MainWindow::setTrackFile(const QString& path) { track_path_ = path; }

void MainWindow::buildControls() {
  auto* central = new QWidget;
  setCentralWidget(central);
  // The object names are not decoration: action() and field() find their objects by them, and
  // eventFilter() depends on "undo" and "redo".
  auto named = [](auto* w, const char* name) {
    w->setObjectName(name);
    return w;
  };
  auto text_field = [&](const char* name, bool editable) {
    auto* f = named(new QLineEdit(central), name);
    f->setReadOnly(!editable);
    return f;
  };
  // Both the Qt bar and its wrapper get the name; bar(name) compares the wrapper's. min may be
  // larger than max, as with 600 and -10 for VS.
  auto bar = [&](const char* name, Qt::Orientation orientation, int min, int max, int value) {
    auto* qbar = named(new QScrollBar(orientation, central), name);
    auto* b = new ScrollBar(qbar, min, max, value);
    b->setObjectName(name);
    return b;
  };

  Lst_sec = named(new QListWidget(central), "Lst_sec");
  Lst_traces = named(new QListWidget(central), "Lst_traces");
  tx_height = text_field("tx_height", true);
  tx_height->setText("0");
  tx_steep = text_field("tx_steep", true);
  tx_steep->setText("0");
  // Lets eventFilter() see the undo keys before the field claims them for its own typing.
  for (QLineEdit* f : {tx_height, tx_steep}) f->installEventFilter(this);
  btn_mdfy = named(new QPushButton("Modify", central), "btn_mdfy");
  btn_mdfy->setDefault(true);
  btn_mdfy->setAutoDefault(true);
  ch_straight = named(new QCheckBox("Straight line", central), "ch_straight");
  lbl_info = named(new QLabel("Data of tracksector between 0m and 100m", central), "lbl_info");
  lbl_info->setWordWrap(true);
  tx_sgrad = text_field("tx_sgrad", false);
  tx_egrad = text_field("tx_egrad", false);
  tx_start = text_field("tx_start", false);
  tx_end = text_field("tx_end", false);
  tx_cleft = text_field("tx_cleft", false);
  tx_cright = text_field("tx_cright", false);
  tx_2grad = text_field("tx_2grad", false);
  ch_negative = named(new QCheckBox(" Negative radius", central), "ch_negative");
  const char* captions[] = {"Height (m):",           "Steepness:",           "Gradient at start/end:",
                            "Height at start/end:", "Camber to left/right:", "Max steepness grad:"};
  for (std::size_t i = 0; i < panel_labels_.size(); ++i) panel_labels_[i] = new QLabel(captions[i], central);

  gr_camb = named(new Canvas(central), "gr_camb");
  HSc = bar("HSc", Qt::Horizontal, 1, 1, 1);
  HZc = bar("HZc", Qt::Horizontal, 5, 0, 0);
  HZc->setLargeChange(2);
  HZc->widget()->setToolTip("Camber view: lateral zoom");
  HSc->widget()->setToolTip("Camber view: lateral scroll");
  VSc = bar("VSc", Qt::Vertical, 25, 0, 0);
  VSc->setLargeChange(5);
  VZc = bar("VZc", Qt::Horizontal, 5, 0, 2);
  VZc->setLargeChange(2);
  VZc->widget()->setToolTip("Camber view: vertical zoom");
  HZ = bar("HZ", Qt::Horizontal, 0, 5, 0);
  HZ->setLargeChange(3);
  hz_label_ = new QLabel("HORIZONTAL ZOOM", central);
  VZ = bar("VZ", Qt::Horizontal, 0, 30, 0);
  VZ->setLargeChange(2);
  vz_label_ = new QLabel("VERTICAL ZOOM", central);
  ltick = bar("ltick", Qt::Horizontal, 1, 3, 2);
  ltick_label_ = new QLabel("Line thickness:", central);
  editX = named(new QLabel("H", central), "editX");
  editY = named(new QLabel("S", central), "editY");
  for (QLabel* l : {editX, editY}) {
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, Qt::black);
    l->setPalette(palette);
    // Green means switched on. toggleSwitch() computes the next colour from the current one, so
    // this starting colour has to agree with the flags that start() sets to true.
    SetTextColour(l, QColor(0, 255, 0));
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
    // A QLabel has no clicked signal, so eventFilter() catches the mouse press instead.
    l->installEventFilter(this);
  }
  editX->setToolTip("Mouse edits the height (click to switch)");
  editY->setToolTip("Mouse edits the steepness (click to switch)");

  gr_pf = named(new Canvas(central), "gr_pf");
  HS = bar("HS", Qt::Horizontal, 0, 3000, 0);
  HS->setSmallChange(10);
  HS->setLargeChange(500);
  VS = bar("VS", Qt::Vertical, 600, -10, 0);
  VS->setLargeChange(10);
  // These stay hidden until drawProfile() gives them a height line to stand beside.
  for (auto& label : lbl_yaxis) {
    label = new QLabel(central);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->hide();
  }
  lbl_points = named(new QLabel("Profile given by points", central), "lbl_points");
  lbl_background = named(new QLabel("Background trace profiles", central), "lbl_background");
  lbl_gpl = named(new QLabel("Selected trace profile in GPL", central), "lbl_gpl");
  for (QLabel* l : {lbl_points, lbl_background, lbl_gpl}) {
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
  }
  timer_tasks.setObjectName("timer_tasks");
  dialog_ = new ToolsDialog(this);
}

void MainWindow::buildMenus() {
  QMenu* edit = menuBar()->addMenu("&Edit");
  save_action_ = edit->addAction("&Save File", this, &MainWindow::save);
  save_action_->setShortcut(QKeySequence("Ctrl+S"));
  save_action_->setObjectName("save");
  // Undo and redo come after the menu's own item; their texts name the step ("&Undo Modify").
  QAction* undo = undo_stack_.createUndoAction(this, "&Undo");
  undo->setShortcuts({QKeySequence("Ctrl+Z")});
  undo->setObjectName("undo");
  QAction* redo = undo_stack_.createRedoAction(this, "&Redo");
  redo->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
  redo->setObjectName("redo");
  edit->addAction(undo);
  edit->addAction(redo);
  QMenu* coefficients = menuBar()->addMenu("&Coefficients");
  // Keeps the action that stands for the whole menu, so that setUsable() can disable the tools
  // with one call.
  coefficients_menu_ = coefficients->menuAction();
  for (const ToolItem& tool : kTools) {
    QAction* a = coefficients->addAction(tool.menu_text, this, [this, task = tool.task] { openTool(task); });
    a->setObjectName(tool.name);
  }
  QAction* about_action = menuBar()->addAction("&About", this, &MainWindow::about);
  about_action->setObjectName("about");
}

QAction* MainWindow::action(const QString& name) const { return findChild<QAction*>(name); }

QLineEdit* MainWindow::field(const QString& name) const { return findChild<QLineEdit*>(name); }

ScrollBar* MainWindow::bar(const QString& name) const {
  // A name that matches none of these bars gives a null pointer.
  for (ScrollBar* b : {HSc, HZc, VSc, VZc, HZ, VZ, ltick, HS, VS}) {
    if (b->objectName() == name) return b;
  }
  return nullptr;
}

// Undo and redo are left out because their actions follow the undo stack by themselves.
void MainWindow::setUsable(bool usable) {
  save_action_->setEnabled(usable);
  coefficients_menu_->setEnabled(usable);
  btn_mdfy->setEnabled(usable);
  tx_height->setEnabled(usable);
  tx_steep->setEnabled(usable);
  ch_straight->setEnabled(usable);
  ch_negative->setEnabled(usable);
}

// ---- Layout ----

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  relayout();
  wantRedraw();
}

void MainWindow::relayout() {
  // Taken from the outer frame, so the fixed margins below also have to absorb the window's border
  // and title bar.
  const double w = frameGeometry().width() * kTwipsPerPixel;
  const double h = frameGeometry().height() * kTwipsPerPixel;
  // Below 697 by 377 pixels the widgets keep their last places; the width left for the views, w -
  // 7935, would otherwise shrink towards zero and below.
  if (w < 10455 || h < 5655) return;
  const double legend_top = h - 1140 - menuBar()->height() * kTwipsPerPixel;
  const double row = 345;

  // Lists and information panel on the left.
  Place(Lst_sec, 120, 120, 3300, legend_top - 240);
  Place(Lst_traces, 3540, 120, 3360, 2400);
  Place(lbl_info, 3540, 2580, 3360, 480);
  const double label_x = 3540;
  double label_w = 1440;
  for (const QLabel* label : {panel_labels_[0], panel_labels_[1], panel_labels_[5]}) {
    label_w = std::max(label_w, TextWidth(label));
  }
  // The value column starts after the widest of the three captions and normally ends at 6900. A
  // caption of 1440 gives a start of 4980 and a width of 1920; one of 2400 leaves only 960, so the
  // minimum of 1200 applies.
  const double field_x = label_x + label_w;
  const double field_w = std::max(1200.0, 6900 - field_x);
  double y = 3120;
  // Both row helpers advance the shared y, so the order of the calls below is the order on the
  // screen.
  auto panel_row = [&](QLabel* label, QWidget* value) {
    Place(label, label_x, y, field_x - label_x - 60, row - 45);
    Place(value, field_x, y, field_w, row - 45);
    y += row;
  };
  panel_row(panel_labels_[0], tx_height);
  panel_row(panel_labels_[1], tx_steep);
  Place(btn_mdfy, label_x, y, 1380, row);
  Place(ch_straight, field_x, y, field_w, row - 45);
  y += row + 60;
  // One label over two fields side by side: start and end, left and right.
  auto pair_rows = [&](QLabel* label, QWidget* first, QWidget* second) {
    Place(label, label_x, y, 3360, row - 45);
    y += row;
    // Two fields of 1650 with a gap of 60: the second starts at 3540 + 1710 = 5250 and ends at
    // 6900, in line with the lists above.
    const double half = (3360 - 60) / 2;
    Place(first, label_x, y, half, row - 45);
    Place(second, label_x + half + 60, y, half, row - 45);
    y += row;
  };
  pair_rows(panel_labels_[2], tx_sgrad, tx_egrad);
  pair_rows(panel_labels_[3], tx_start, tx_end);
  pair_rows(panel_labels_[4], tx_cleft, tx_cright);
  panel_row(panel_labels_[5], tx_2grad);
  Place(ch_negative, label_x, y, 3360, row - 45);

  // Camber view and its bars at the top right.
  const double view_x = 7500;
  const double view_w = w - 7935;
  // Only height beyond 9000 twips (600 pixels) is shared with the camber view. With h = 12000 and
  // a rate of 0.2 it gets 1905 + 600 = 2505; in a lower window it stays at 1905 for a positive
  // rate.
  const double camber_h = 1905 + std::max(0.0, plot_.camber_height_rate * (h - 9000));
  const double bar = 255;
  Place(gr_camb, view_x, 120, view_w, camber_h);
  Place(VSc->widget(), view_x + view_w, 120, bar, camber_h);
  double y1 = 120 + camber_h;
  Place(HSc->widget(), view_x, y1, view_w / 2 - 60, bar);
  Place(HZc->widget(), view_x + view_w / 2, y1, view_w / 4 - 60, bar);
  Place(VZc->widget(), view_x + view_w * 3 / 4, y1, view_w / 4, bar);

  // Zoom bars of the profile, line thickness and the edit switches below it.
  const double y2 = y1 + bar + 90;
  // What the row needs besides the two zoom bars: three captions, the thickness bar of 900, two
  // switches of 300 and a gap of 60 for each of the eight widgets. The bars share the rest, so a
  // widget added to the row must be counted here.
  const double fixed = TextWidth(hz_label_) + TextWidth(vz_label_) + TextWidth(ltick_label_) + 900 + 2 * 300 + 8 * 60;
  const double zoom_w = std::max(300.0, (view_w - fixed) / 2);
  double x = view_x;
  auto in_row = [&](QWidget* widget, double width, double height) {
    // Centres the widget in a row 300 high: a bar of 255 is moved down by 22.5 twips.
    Place(widget, x, y2 + (300 - height) / 2, width, height);
    x += width + 60;
  };
  in_row(hz_label_, TextWidth(hz_label_), 300);
  in_row(HZ->widget(), zoom_w, bar);
  in_row(vz_label_, TextWidth(vz_label_), 300);
  in_row(VZ->widget(), zoom_w, bar);
  in_row(ltick_label_, TextWidth(ltick_label_), 300);
  in_row(ltick->widget(), 900, bar);
  in_row(editX, 300, 300);
  in_row(editY, 300, 300);

  // The profile view takes the remaining height.
  const double profile_top = y2 + 300 + 120;
  // The profile starts 885 twips plus camber_h from the top, so above the minimum height its lower
  // edge is at 885 + h - 3000 = h - 2115, whatever the camber view takes. The scroll bar and the
  // legends fit in below that.
  const double profile_h = std::max(300.0, h - 3000 - camber_h);
  Place(gr_pf, view_x, profile_top, view_w, profile_h);
  Place(VS->widget(), view_x + view_w, profile_top, bar, profile_h);
  Place(HS->widget(), view_x, profile_top + profile_h, view_w, bar);
  const double legend_w = (w - 375) / 3;
  QLabel* legends[] = {lbl_points, lbl_background, lbl_gpl};
  for (int i = 0; i < 3; ++i) Place(legends[i], 120 + i * (legend_w + 60), legend_top, legend_w, 285);
}

// ---- Events ----

void MainWindow::wireEvents() {
  connect(Lst_sec, &QListWidget::currentRowChanged, this, [this] {
    refreshPanel();
    wantRedraw();
  });
  // The lap length differs by trace, so the horizontal zoom is set up again before the redraw.
  connect(Lst_traces, &QListWidget::currentRowChanged, this, [this] {
    setupHorizontalZoom();
    wantRedraw();
    refreshPanel();
  });
  connect(btn_mdfy, &QPushButton::clicked, this, &MainWindow::modify);
  connect(tx_height, &QLineEdit::returnPressed, this, &MainWindow::modify);
  connect(tx_steep, &QLineEdit::returnPressed, this, &MainWindow::modify);
  connect(ch_straight, &QCheckBox::clicked, this, &MainWindow::straightClicked);
  // The box only shows the reversed flag; a click must not make it say otherwise.
  connect(ch_negative, &QCheckBox::clicked, this, [this] { refreshPanel(); });
  for (ScrollBar* b : {HS, VS, ltick}) connect(b, &ScrollBar::changed, this, &MainWindow::wantRedraw);
  connect(HZ, &ScrollBar::changed, this, [this] {
    setupHorizontalZoom();
    wantRedraw();
  });
  connect(VZ, &ScrollBar::changed, this, [this] {
    setupVerticalZoom();
    wantRedraw();
  });
  // Lateral camber zoom does not touch the profile, so only the camber view is drawn again.
  connect(HZc, &ScrollBar::changed, this, [this] {
    setupCamberZoom();
    drawCamber();
  });
  for (ScrollBar* b : {HSc, VSc, VZc}) connect(b, &ScrollBar::changed, this, &MainWindow::drawCamber);
  connect(gr_pf, &Canvas::pressed, this, &MainWindow::profilePressed);
  connect(gr_pf, &Canvas::moved, this, &MainWindow::profileMoved);
  connect(gr_pf, &Canvas::released, this, &MainWindow::profileReleased);
  connect(gr_camb, &Canvas::pressed, this, &MainWindow::camberPressed);
  connect(&timer_tasks, &QTimer::timeout, this, &MainWindow::runTask);
  // The interval was set by openTool(). Going through the timer lets the dialog's signal return
  // before the task runs and closes the dialog.
  connect(dialog_, &ToolsDialog::confirmed, this, [this] { timer_tasks.start(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // A text field takes Ctrl+Z for its own typing; the window's Undo and Redo keys go to the window.
  if (event->type() == QEvent::ShortcutOverride && (watched == tx_height || watched == tx_steep)) {
    const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* a : {action("undo"), action("redo")}) {
      if (a != nullptr && a->shortcuts().contains(key)) {
        // The event is ignored and also kept from the field, so the field cannot claim the key and
        // Qt goes on to treat it as the window's shortcut.
        event->ignore();
        return true;
      }
    }
  }
  if (event->type() == QEvent::MouseButtonPress) {
    if (watched == editX) toggleSwitch(editX, &edit_height_);
    if (watched == editY) toggleSwitch(editY, &edit_steep_);
  }
  return QMainWindow::eventFilter(watched, event);
}

// The label's colour turns from green to red and back: RGB(255, 255, 0) minus the colour.
void MainWindow::toggleSwitch(QLabel* label, bool* on) {
  *on = !*on;
  // (0, 255, 0) gives (255, 0, 0) and the next click gives green again. Blue stays 0, since the
  // negated value is never above it.
  const QColor c = TextColour(label);
  SetTextColour(label, QColor(255 - c.red(), 255 - c.green(), std::max(0, -c.blue())));
}

// ---- Start-up ----

void MainWindow::start() {
  // Until ready_ is set near the end, redraw requests are only noted. Each early return leaves the
  // window open with its controls still disabled, so nothing can edit or save a track that was not
  // loaded.
  const std::string ini = iniPath().toStdString();
  plot_ = ReadPlotSettings(ini);
  // Gives both views their background at once, so they look right even if no track gets loaded.
  for (Canvas* view : {gr_pf, gr_camb}) view->image().fill(ToQColor(plot_.backcolor));
  const std::pair<QLabel*, Colour> legends[] = {{lbl_points, plot_.base_points_color},
                                                {lbl_background, plot_.base_backtrace_color},
                                                {lbl_gpl, plot_.base_foretrace_color}};
  for (const auto& [label, colour] : legends) {
    SetTextColour(label, ToQColor(colour));
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ToQColor(plot_.backcolor));
    label->setPalette(palette);
  }
  // Repeated here because the height of the camber view depends on camber_height_rate, which has
  // only now been read.
  relayout();
  drag_ = 0;
  edit_height_ = true;
  edit_steep_ = true;

  // A track named on the command line does without elevo.ini; a settings file named there must be read.
  const std::string problem = SettingsFileProblem(ini);
  if (!problem.empty() && (track_path_.isEmpty() || !settings_path_.isEmpty())) {
    prompts_->message(this, PromptIcon::critical, kCaption, Q(problem) + "\nNo track can be loaded.");
    return;
  }
  const FileSettings files = ReadFileSettings(ini);
  const std::string folder = filesFolder();
  // The base points are optional: a warning is shown, but start-up goes on.
  if (!files.points_file.empty()) {
    std::string warning;
    points_ = LoadPoints(FileInFolder(folder, files.points_file), &warning);
    if (!warning.empty()) prompts_->message(this, PromptIcon::warning, kCaption, Q(warning));
  }
  // Lets waiting paint and resize events through before loading keeps this thread busy.
  QCoreApplication::processEvents();
  if (files.GTK_file.empty() && track_path_.isEmpty()) {
    prompts_->message(this, PromptIcon::critical, kCaption,
                      Q(ini) + ": no track named (key GTK_file in section [Files]).");
    return;
  }
  // A path from the command line is used as given; one from the settings is resolved against their
  // folder. It is kept because maySave() falls back on it for the name in its question.
  loaded_path_ = track_path_.isEmpty() ? FileInFolder(folder, files.GTK_file) : track_path_.toStdString();
  std::string err;
  if (!LoadTrack(loaded_path_, &track_, &err)) {
    // Drops whatever a failed load may have left behind.
    track_ = Track{};
    prompts_->message(this, PromptIcon::critical, kCaption, Q(err));
    return;
  }
  QCoreApplication::processEvents();
  DeriveTraceData(&track_);
  // Must come before the zoom set-ups and fillLists(): without it selectedSection() and
  // selectedTrace() report no selection and the row handlers do nothing.
  loaded_ = true;
  setUsable(true);
  InitCamberZoom(camberWidth(), *HZc);
  setupCamberZoom();
  // Selecting the first rows in here fires the row handlers, which also set up the horizontal
  // zoom; that is why it has no call of its own in this function.
  fillLists();
  ConvertPositions(points_, track_);
  setupVerticalZoom();
  // From here on wantRedraw() really draws. The lists, scales and converted points it reads are
  // all in place by now.
  ready_ = true;
  redraw_wanted_ = true;
  redraw();
}

// ---- Lists and information panel ----

int MainWindow::selectedSection() const { return loaded_ ? Lst_sec->currentRow() : -1; }
// Traces count from 1 in the cells but from 0 in the list. Having no current row (-1) therefore
// gives 0, which callers test with t < 1. Sections count from 0 in both places, with -1 for none.
int MainWindow::selectedTrace() const { return loaded_ ? Lst_traces->currentRow() + 1 : 0; }

void MainWindow::fillLists() {
  {
    // The handlers must not run on half-filled lists. The blockers end with this block, so the two
    // setCurrentRow() calls after it do reach them.
    const QSignalBlocker block_sections(Lst_sec);
    const QSignalBlocker block_traces(Lst_traces);
    Lst_sec->clear();
    Lst_traces->clear();
    for (int i = 0; i < track_.ns; ++i) {
      const SectionEntry& section = track_.sections[i];
      // The sign of the radius picks the letter: zero is S, negative is R, positive is L.
      const char* kind = section.radius == 0 ? "(S)" : section.radius < 0 ? "(R)" : "(L)";
      Lst_sec->addItem(Q(kind + StrForm(i) + " -" + StrForm(section.start) + " meters"));
    }
    for (int t = 1; t <= track_.nt; ++t) {
      const std::int32_t position = track_.Traces[t - 1];
      // Rounds to millimetres: 1.2346 m becomes 1234.6 + 0.5, is cut to 1235 and shows as 1.235.
      // The sign is dropped here because the letter R or L carries it.
      const double metres = Int(1000 * kUnit * std::abs(static_cast<double>(position)) + 0.5) / 1000;
      Lst_traces->addItem(
          Q("Trace" + StrForm(t) + " - (" + (position < 0 ? "R)" : "L) ") + StrForm(metres) + " meters"));
    }
  }
  Lst_sec->setCurrentRow(0);
  // Starts on the middle trace: with 5 traces this is row 2, trace 3.
  Lst_traces->setCurrentRow(track_.nt / 2);
}

void MainWindow::refreshPanel() {
  const int s = selectedSection();
  const int t = selectedTrace();
  if (s < 0 || t < 1) return;
  const InfoFigures f = InfoPanel(track_, s, t);
  const std::pair<QLineEdit*, const std::string*> fields[] = {
      {tx_height, &f.height},          {tx_steep, &f.steepness},     {tx_sgrad, &f.start_gradient},
      {tx_egrad, &f.end_gradient},     {tx_start, &f.start_height},  {tx_end, &f.end_height},
      {tx_cright, &f.camber_right},    {tx_cleft, &f.camber_left},   {tx_2grad, &f.max_steepness_grad}};
  // Overwrites what stands in the height and steepness fields, including typing not yet applied.
  for (const auto& [field_widget, text] : fields) field_widget->setText(Q(*text));
  const ElevationCell& cell = track_.cell(s, t);
  // setChecked() does not emit clicked, so showing the flags cannot start another edit.
  ch_negative->setChecked(cell.reversed);
  ch_straight->setChecked(cell.straight);
  // A section ends where the next one starts, so sections must hold one entry more than ns for the
  // last section to have an end.
  lbl_info->setText(Q("Data of tracksector between" + StrForm(track_.sections[s].start) + "m and" +
                      StrForm(track_.sections[s + 1].start) + "m"));
}

void MainWindow::modify() {
  recordChange("Modify", [this] { applyFields(); });
}

// Changes the track without recording anything, so callers run it inside recordChange(). Both
// fields are always applied together.
void MainWindow::applyFields() {
  const int s = selectedSection();
  const int t = selectedTrace();
  if (s < 0 || t < 1) return;
  if (ApplyTyped(track_, s, t, Number(tx_height), Number(tx_steep))) setupVerticalZoom();
  refreshPanel();
  wantRedraw();
}

// ---- Undo ----

void MainWindow::recordChange(const QString& text, const std::function<void()>& change, int drag) {
  // The change itself need not report what it did: comparing the coefficients before and after
  // finds it, and a change with no effect leaves no undo step.
  const CoefficientSnapshot before = TakeSnapshot(track_);
  change();
  CoefficientEdit edit = CoefficientEdit::Between(before, track_);
  if (edit.empty()) return;
  // push() calls redo() at once, which ends in editApplied(). The change has already been made and
  // shown, so the flag suppresses that one callback.
  pushing_ = true;
  undo_stack_.push(new CoefficientCommand(&track_, text, std::move(edit),
                                          [this](bool range_changed) { editApplied(range_changed); }, drag));
  pushing_ = false;
}

void MainWindow::editApplied(bool height_range_changed) {
  if (pushing_) return;
  if (height_range_changed) setupVerticalZoom();
  refreshPanel();
  wantRedraw();
}

void MainWindow::straightClicked(bool on) {
  const int s = selectedSection();
  const int t = selectedTrace();
  if (s < 0 || t < 1 || track_.cell(s, t).straight == on) return;
  // Unlike recordChange(), nothing has been changed yet: the redo() inside push() sets the flag in
  // the track. The box already shows the new state, so the callback may be skipped here too.
  pushing_ = true;
  undo_stack_.push(new StraightCommand(&track_, {s, t, !on, on}, [this](bool) { editApplied(false); }));
  pushing_ = false;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (maySave()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// True means the window may close or the session may end. Without a loaded track or unsaved steps,
// no question is asked.
bool MainWindow::maySave() {
  if (!loaded_ || undo_stack_.isClean()) return true;
  std::string gtk, target, err;
  // Only the file name for the question is needed here. If the settings no longer name a track,
  // the loaded one is shown, and save() reports the real error.
  if (!saveFiles(&gtk, &target, &err)) target = loaded_path_;
  const QString question = "Save changes to " + QFileInfo(Q(target)).fileName() + "?";
  const SaveAnswer answer = prompts_->askSave(this, kCaption, question);
  // A save that fails returns false, which keeps the window open and the changes in memory.
  if (answer == SaveAnswer::save) return save();
  return answer == SaveAnswer::discard;
}

void MainWindow::commitData(QSessionManager& manager) {
  // Without leave to ask, the session ends as the desktop decides; nothing is written unasked.
  if (!manager.allowsInteraction()) return;
  const bool may_end = maySave();
  // Ends the permission to ask that allowsInteraction() obtained, so that other programs can put
  // their questions; only then is the logout cancelled if the user chose to stay.
  manager.release();
  if (!may_end) manager.cancel();
}

// ---- Menus ----

bool MainWindow::saveFiles(std::string* gtk, std::string* target, std::string* err) const {
  // With a track from the command line, source and target are the same file, so saving overwrites
  // it. Otherwise the target is the save_file of the settings.
  if (!track_path_.isEmpty()) {
    *gtk = *target = track_path_.toStdString();
    return true;
  }
  // Read anew on each call, so a save follows the settings as they are now rather than as they
  // were at start-up.
  const FileSettings files = ReadFileSettings(iniPath().toStdString());
  if (files.GTK_file.empty()) {
    *err = iniPath().toStdString() + ": no track named (key GTK_file in section [Files]).";
    return false;
  }
  *gtk = FileInFolder(filesFolder(), files.GTK_file);
  *target = FileInFolder(filesFolder(), files.save_file);
  return true;
}

bool MainWindow::save() {
  if (!loaded_) return false;
  std::string gtk, target, err;
  // The second call runs only if the first succeeded, so err comes from the step that failed.
  // Marking the stack clean also takes the "*" out of the title.
  if (saveFiles(&gtk, &target, &err) && SaveTrack(track_, gtk, target, &err)) {
    undo_stack_.setClean();
    return true;
  }
  prompts_->message(this, PromptIcon::critical, "Save File", Q(err) + "\nThe file on disk was not changed.");
  return false;
}

void MainWindow::about() {
  prompts_->message(this, PromptIcon::information, "About elevo ",
                    "GPL track height editor 1.04\n\n"
                    "Edits the height profile of a track description (.GTK): type a height and a "
                    "steepness, drag in the profile view (H and S switch the height and the steepness "
                    "editing), or fit the heights to base points.\n"
                    "Settings and files: elevo.ini in the program's folder.");
}

void MainWindow::openTool(Task task) {
  if (!loaded_) return;
  const char* caption = "";
  switch (task) {
    case Task::Merge:
      caption = "Merge sectors' coefficients";
      break;
    case Task::CopyToOtherTraces:
      caption = "Copy coefficients to other traces";
      break;
    case Task::FixMismatches:
      caption = "Fix coefficient mismatches";
      break;
    case Task::GenerateFromPoints:
      caption = "Generate coefficients from base points";
      break;
  }
  // The timer's interval doubles as the memory of the chosen task, and runTask() casts it back.
  // The tool opened last is therefore the one that runs.
  timer_tasks.setInterval(static_cast<int>(task));
  dialog_->prepare(caption, track_.nt, track_.ns, task == Task::CopyToOtherTraces);
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

// One tick of the runner: the whole task, then the dialog closes and the views are redrawn.
void MainWindow::runTask() {
  // A QTimer repeats by default; stopping it first makes this a single run, even if the task takes
  // longer than the interval.
  timer_tasks.stop();
  const Task task = static_cast<Task>(timer_tasks.interval());
  const int from = RangeField(dialog_->fromText().toStdString());
  const int to = RangeField(dialog_->toText().toStdString());
  recordChange(ToolStepText(task),
               [&] { RunTask(task, track_, points_, from, to, dialog_->sourceTrace(), dialog_->targets()); });
  dialog_->close();
  redraw_wanted_ = true;
  redraw();
  refreshPanel();
}

// ---- Zoom and drawing ----

double MainWindow::lapLength() const {
  const int t = selectedTrace();
  // The cell one past the last section starts where the lap ends, so its start is the length of
  // the lap along this trace.
  return t >= 1 ? track_.cell(track_.ns, t).trace_start : 0;
}

double MainWindow::hoff() const { return ProfileOffset(*HS, lapLength(), R_); }

// A track of one trace (or traces given out of order) has no width; the camber view then
// shows 20 m around it.
double MainWindow::camberWidth() const {
  const double width = static_cast<double>(track_.TrackWidth());
  // Dividing by kUnit turns metres into the units of the trace positions.
  return width > 0 ? width : 20 / kUnit;
}

void MainWindow::setupHorizontalZoom() {
  if (selectedTrace() < 1) return;
  const bool was_ready = ready_;
  // Signals from the bars being reset find ready_ false, so nothing is drawn with the old scale on
  // the new range. Afterwards the earlier value is restored, not true, because start() gets here
  // before the window is ready. The other two zoom set-ups do the same.
  ready_ = false;
  R_ = SetupHorizontalZoom(lapLength(), R_, ReadZoomSettings(iniPath().toStdString()), *HZ, *HS);
  ready_ = was_ready;
}

void MainWindow::setupVerticalZoom() {
  if (!loaded_) return;
  const bool was_ready = ready_;
  ready_ = false;
  V_ = SetupVerticalZoom(track_.height_max, track_.height_min, V_, ReadZoomSettings(iniPath().toStdString()), *VZ,
                         *VS);
  ready_ = was_ready;
}

void MainWindow::setupCamberZoom() {
  if (!loaded_) return;
  const bool was_ready = ready_;
  ready_ = false;
  Rc_ = SetupCamberZoom(camberWidth(), ReadZoomSettings(iniPath().toStdString()), *HZc, *HSc);
  ready_ = was_ready;
}

void MainWindow::wantRedraw() {
  redraw_wanted_ = true;
  redraw();
}

void MainWindow::redraw() {
  // A request made while ready_ is false stays noted in redraw_wanted_ and is met by the next call
  // that finds the window ready.
  if (!ready_ || !redraw_wanted_) return;
  redraw_wanted_ = false;
  drawProfile();
  drawCamber();
}

void MainWindow::drawProfile() {
  if (!loaded_ || selectedSection() < 0 || selectedTrace() < 1) return;
  // While the left or middle button is held, the profile uses the low segment counts to keep up
  // with the mouse; profileReleased() then draws it with the high ones.
  const bool dragging = drag_ == 1 || drag_ == 4;
  ProfileScene sc;
  sc.track = &track_;
  sc.points = &points_;
  sc.section = selectedSection();
  sc.trace = selectedTrace();
  sc.R = R_;
  sc.V = V_;
  sc.hoff = hoff();
  sc.vs_value = VS->value();
  sc.selected_segments = dragging ? plot_.mtrace_points_low : plot_.mtrace_points_high;
  sc.other_segments = dragging ? plot_.otrace_points_low : plot_.otrace_points_high;
  sc.line_width = ltick->value();
  sc.min_gap = plot_.min_heightlines_gap;
  sc.back = ToQColor(plot_.backcolor);
  sc.section_line = ToQColor(plot_.horizontalline_color);
  sc.height_line = ToQColor(plot_.verticalline_color);
  sc.select_line = ToQColor(plot_.selectline_color);
  sc.points_colour = TextColour(lbl_points);
  sc.selected_colour = TextColour(lbl_gpl);
  sc.other_colour = TextColour(lbl_background);
  const std::vector<HeightLine> lines = DrawProfile(gr_pf->image(), sc);
  // The labels are siblings of the canvas, not its children, so its top edge is added to the
  // height of each line. Labels without a line are hidden, and lines beyond the last label go
  // without one.
  const double top = gr_pf->y() * kTwipsPerPixel;
  for (std::size_t j = 0; j < lbl_yaxis.size(); ++j) {
    QLabel* label = lbl_yaxis[j];
    if (j >= lines.size()) {
      label->hide();
      continue;
    }
    label->setText(lines[j].label);
    Place(label, 6900, top + lines[j].y - 75, 540, 240);
    label->show();
  }
  gr_pf->update();
}

void MainWindow::drawCamber() {
  // ready_ is tested here as well because the camber bars call this function directly, not through
  // redraw(). camber_busy_ stops it from entering itself when the set-up of VZc and VSc below
  // moves those bars.
  if (!loaded_ || !ready_ || camber_busy_ || selectedSection() < 0 || selectedTrace() < 1) return;
  camber_busy_ = true;
  CamberScene sc;
  sc.track = &track_;
  sc.section = selectedSection();
  sc.trace = selectedTrace();
  sc.Rc = Rc_;
  sc.o = CamberOrigin(track_, camberWidth(), Rc_, *HSc);
  SetupCamberVertical(track_, sc.section, *VZc, *VSc, &sc);
  sc.line_width = ltick->value();
  sc.back = ToQColor(plot_.backcolor);
  sc.trace_line = ToQColor(plot_.horizontalline_color);
  sc.select_line = ToQColor(plot_.selectline_color);
  sc.points_colour = TextColour(lbl_points);
  sc.selected_colour = TextColour(lbl_gpl);
  sc.other_colour = TextColour(lbl_background);
  DrawCamber(gr_camb->image(), sc);
  camber_busy_ = false;
  gr_camb->update();
}

// ---- Mouse ----

void MainWindow::profilePressed(int button, double x, double y) {
  // The left button starts an edit, the right one selects a section and the middle one moves the
  // view. drag_ keeps the button until the release.
  if (!loaded_ || selectedSection() < 0) return;
  const double w = gr_pf->widthTwips();
  const double h = gr_pf->heightTwips();
  drag_ = button;
  x0_ = x;
  y0_ = y;
  if (button == 1) {
    // A new number for each press keeps this drag's undo step apart from that of the drag before.
    ++drag_number_;
    // The starting values are kept because refreshPanel() rewrites the fields on each move. Adding
    // the whole mouse distance to them avoids piling up rounding errors.
    press_height_ = Number(tx_height);
    press_steep_text_ = tx_steep->text();
    press_steep_ = Number(tx_steep);
  } else if (button == 2) {
    const int t = selectedTrace();
    // Turns the mouse position into a distance along the lap. With R_ = 1000, w = 7560 and x =
    // 3765 this is 1000 * 3750 / 7500 = 500, plus the scroll offset.
    const double d = R_ * (x - 15) / (w - 60) + hoff();
    int s = 0;
    while (s < track_.ns - 1 && d >= track_.cell(s + 1, t).trace_start) ++s;
    const ElevationCell& cell = track_.cell(s, t);
    // The fraction of the section that lies before the click; a section without length counts as 0
    // to avoid dividing by zero.
    const double into = cell.trace_length != 0 ? (d - cell.trace_start) / cell.trace_length / kUnit : 0;
    // Picks the nearest section start, not the section under the mouse: 0.6 into section 3 selects
    // section 4. Past the middle of the last section it wraps round to section 0.
    Lst_sec->setCurrentRow(Wrap(static_cast<long long>(Int(s + into + 0.5)), track_.ns));
  } else if (button == 4) {
    press_hs_ = HS->value();
    press_vs_ = VS->value();
    const double l = lapLength();
    // Twips of mouse travel for one step of the bar: with w = 7575, a lap of 4000, R_ = 1000 and a
    // maximum of 3000 it is 7500 * 1 / 1000 = 7.5. Zero switches sideways movement off.
    unit_h_ = HS->max() != 0 && R_ > 0 ? (w - 75) * ((l - R_) / HS->max()) / R_ : 0;
    // One step of VS stands for 0.1 of height: with h = 4545 and V_ = 10 that is 45 twips.
    unit_v_ = V_ > 0 ? 0.1 * (h - 45) / V_ : 0;
  }
}

void MainWindow::profileMoved(int buttons, double x, double y) {
  if (drag_ == 1 && (buttons & 1)) {
    recordChange("Drag", [&] {
      if (edit_steep_) {
        // A drag across the full width changes the steepness by 0.005 * R_, so by 5 when R_ is
        // 1000; zooming in makes the edit finer.
        tx_steep->setText(Q(PlainForm(press_steep_ + 0.005 * R_ * (x - x0_) / gr_pf->widthTwips())));
        applyFields();
      } else {
        // An earlier move may have rewritten this field through refreshPanel(). Putting the text
        // from the press back makes the height edit below use the steepness the drag began with.
        tx_steep->setText(press_steep_text_);
      }
      if (edit_height_) {
        // y grows downwards, hence the minus: with V_ = 20, moving up a quarter of the view raises
        // the height by 5, so the point keeps pace with the mouse.
        tx_height->setText(Q(PlainForm(press_height_ - V_ * (y - y0_) / gr_pf->heightTwips())));
        applyFields();
      }
    }, drag_number_);
  } else if (drag_ == 4 && (buttons & 4)) {
    // The view follows the mouse, so moving right lowers the bar: at 7.5 twips a step, 75 twips to
    // the right take 10 off press_hs_. The 0.5 rounds to the nearest step.
    if (unit_h_ != 0) HS->setValue(std::clamp(ToBarInt(Int((x0_ - x) / unit_h_ + 0.5 + press_hs_)), 0, HS->max()));
    if (unit_v_ != 0) VS->setValue(ToBarInt(Int((y - y0_) / unit_v_ + 0.5 + press_vs_)));
  }
}

void MainWindow::profileReleased(int, double, double) {
  drag_ = 0;
  wantRedraw();
}

void MainWindow::camberPressed(int button, double x, double) {
  if (button != 2 || !loaded_) return;
  // Lateral positions fall from left to right across the view, so the distance from its left edge
  // is subtracted from the origin.
  const double lat = CamberOrigin(track_, camberWidth(), Rc_, *HSc) - Rc_ * (x - 15) / (gr_camb->widthTwips() - 75);
  const int nt = track_.nt;
  // Searches down from the last trace for the first one at or below the clicked position, which
  // relies on the positions being in ascending order. A click below them all ends at row 0.
  int i = nt - 1;
  while (i > 0 && track_.Traces[i] > lat) --i;
  int index = i;
  // Between two traces the nearer one wins: with positions 0 and 100 at rows 2 and 3, a click at
  // 70 gives Int(2 + 0.7 + 0.5) = 3. Beyond the outermost traces the row found above stands.
  if (i < nt - 1 && track_.Traces[i] <= lat) {
    const double gap = static_cast<double>(track_.Traces[i + 1]) - track_.Traces[i];
    const double into = gap != 0 ? (lat - track_.Traces[i]) / gap : 0;
    index = Wrap(static_cast<long long>(Int(i + into + 0.5)), nt);
  }
  Lst_traces->setCurrentRow(index);
}

}  // namespace elevo
