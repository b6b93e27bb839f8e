#pragma once
// The main window of the height editor: section and trace lists, the information panel with the
// two editable fields, the camber and profile views with their zoom and scroll bars, the menus,
// and the runner of the coefficient tools.

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <QUndoStack>
#include <array>
#include <functional>
#include <memory>

#include "common/qt/prompts.h"
#include "model/coefficient_tools.h"
#include "model/points.h"
#include "model/settings.h"
#include "model/track_model.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QSessionManager;

namespace elevo {

using editor::PromptIcon;
using editor::Prompts;
using editor::SaveAnswer;

class Canvas;
class ScrollBar;
class ToolsDialog;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // program_dir holds elevo.ini and the files it names; prompts shows the message boxes.
  MainWindow(const QString& program_dir, Prompts* prompts, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The settings file to read instead of elevo.ini in program_dir; the files it names are in its
  // folder. Called before start(); a named file that cannot be read is reported.
  void setSettingsFile(const QString& path);
  // The track to edit instead of the settings' GTK_file; "Save File" then writes it in place.
  // Called before start().
  void setTrackFile(const QString& path);

  // Start-up: settings, points file, track, lists, zoom, first drawing. Errors are shown and leave
  // the window without a track (nothing offered that needs one).
  void start();

  bool hasTrack() const { return loaded_; }
  const Track& track() const { return track_; }

  // Controls by their design names, for tests and for the screenshot option.
  QListWidget* sectionList() const { return Lst_sec; }
  QListWidget* traceList() const { return Lst_traces; }
  QLineEdit* field(const QString& name) const;
  QCheckBox* straightBox() const { return ch_straight; }
  QCheckBox* negativeBox() const { return ch_negative; }
  QLabel* infoLabel() const { return lbl_info; }
  QPushButton* modifyButton() const { return btn_mdfy; }
  QLabel* editSwitch(char which) const { return which == 'H' ? editX : editY; }
  QLabel* heightLabel(int j) const { return lbl_yaxis[j]; }
  Canvas* profileView() const { return gr_pf; }
  Canvas* camberView() const { return gr_camb; }
  ScrollBar* bar(const QString& name) const;
  ToolsDialog* toolsDialog() const { return dialog_; }
  QTimer* tasksTimer() { return &timer_tasks; }
  QAction* action(const QString& name) const;
  QUndoStack* undoStack() { return &undo_stack_; }

  // View state: visible length R and height range V of the profile, lateral width Rc of the camber.
  double visibleLength() const { return R_; }
  double visibleHeight() const { return V_; }
  double hoff() const;
  double lapLength() const;

  // Redraws both views when ready and wanted.
  void redraw();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Unsaved changes: asks whether to save them; Cancel, or a save that fails, keeps the window.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void relayout();
  void wireEvents();

  int selectedSection() const;
  int selectedTrace() const;
  void fillLists();
  void refreshPanel();
  void modify();
  // Modify's computation, without an undo step of its own (a drag makes one of all its moves).
  void applyFields();
  // Runs change and puts what it did to the coefficients on the undo stack as one step named
  // text; the steps of one drag (drag > 0) merge.
  void recordChange(const QString& text, const std::function<void()>& change, int drag = 0);
  // After an undo or redo: the panel, the views and, when the height range moved, the zoom.
  void editApplied(bool height_range_changed);
  void straightClicked(bool on);
  bool save();
  // The track file that "Save File" reads and the file it writes; false with *err when the
  // settings name no track.
  bool saveFiles(std::string* gtk, std::string* target, std::string* err) const;
  // True when the window may close: no unsaved changes, or the user discarded or saved them.
  bool maySave();
  void commitData(QSessionManager& manager);
  void about();
  void openTool(Task task);
  void runTask();
  void setUsable(bool usable);

  void setupHorizontalZoom();
  void setupVerticalZoom();
  void setupCamberZoom();
  void drawProfile();
  void drawCamber();
  void wantRedraw();

  void profilePressed(int button, double x, double y);
  void profileMoved(int buttons, double x, double y);
  void profileReleased(int button, double x, double y);
  void camberPressed(int button, double x, double y);
  void toggleSwitch(QLabel* label, bool* on);

  QString iniPath() const;
  // The folder of the files named in the settings.
  std::string filesFolder() const;
  double camberWidth() const;

  QString program_dir_;
  QString settings_path_;  // empty: elevo.ini in program_dir_
  QString track_path_;     // empty: the settings' GTK_file
  Prompts* prompts_;
  PlotSettings plot_;
  Track track_;
  Points points_;
  bool loaded_ = false;
  std::string loaded_path_;

  // Undo: every change of the table is a step; the clean state is the last save.
  QUndoStack undo_stack_;
  bool pushing_ = false;  // the change a pushed command redoes is already made and shown
  int drag_number_ = 0;   // counts the drags with the left button

  // View state.
  double R_ = 1;
  double V_ = 0;
  double Rc_ = 1;
  bool redraw_wanted_ = false;
  bool ready_ = false;
  bool camber_busy_ = false;  // drawing the camber view adapts its bars

  // Drag state in the profile view.
  int drag_ = 0;
  double x0_ = 0;
  double y0_ = 0;
  double press_height_ = 0;
  double press_steep_ = 0;
  QString press_steep_text_;
  int press_hs_ = 0;
  int press_vs_ = 0;
  double unit_h_ = 0;
  double unit_v_ = 0;
  bool edit_height_ = true;
  bool edit_steep_ = true;

  // Controls, named as in the window's design.
  QListWidget* Lst_sec = nullptr;
  QListWidget* Lst_traces = nullptr;
  QLineEdit* tx_height = nullptr;
  QLineEdit* tx_steep = nullptr;
  QPushButton* btn_mdfy = nullptr;
  QCheckBox* ch_straight = nullptr;
  QLabel* lbl_info = nullptr;
  QLineEdit* tx_sgrad = nullptr;
  QLineEdit* tx_egrad = nullptr;
  QLineEdit* tx_start = nullptr;
  QLineEdit* tx_end = nullptr;
  QLineEdit* tx_cleft = nullptr;
  QLineEdit* tx_cright = nullptr;
  QLineEdit* tx_2grad = nullptr;
  QCheckBox* ch_negative = nullptr;
  Canvas* gr_camb = nullptr;
  ScrollBar* HSc = nullptr;
  ScrollBar* HZc = nullptr;
  ScrollBar* VSc = nullptr;
  ScrollBar* VZc = nullptr;
  ScrollBar* HZ = nullptr;
  ScrollBar* VZ = nullptr;
  ScrollBar* ltick = nullptr;
  QLabel* editX = nullptr;
  QLabel* editY = nullptr;
  Canvas* gr_pf = nullptr;
  ScrollBar* HS = nullptr;
  ScrollBar* VS = nullptr;
  std::array<QLabel*, 13> lbl_yaxis{};
  QLabel* lbl_points = nullptr;
  QLabel* lbl_background = nullptr;
  QLabel* lbl_gpl = nullptr;
  QTimer timer_tasks;
  ToolsDialog* dialog_ = nullptr;

  // Captions beside the fields and bars, placed by relayout().
  std::array<QLabel*, 6> panel_labels_{};
  QLabel* hz_label_ = nullptr;
  QLabel* vz_label_ = nullptr;
  QLabel* ltick_label_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* coefficients_menu_ = nullptr;
};

}  // namespace elevo
