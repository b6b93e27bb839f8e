#pragma once
// trazo's main window: the section list, the plan, the panel of the selected section, the wall
// check's findings and the closing gap in the status bar. Every edit is a model edit put on the
// undo stack; the title's "*" and the save question follow the stack's clean state.

#include <QMainWindow>
#include <QString>
#include <QUndoStack>
#include <functional>

#include "layout_editor/model/layout_edits.h"
#include "layout_editor/ui/elevo_link.h"
#include "layout_editor/ui/plan_view.h"
#include "track/track_description.h"
#include "track_check/finding.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;

namespace trazo {

class Dialogs;
class ProfileStrip;
class SectionPanel;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // dialogs outlives the window.
  explicit MainWindow(Dialogs* dialogs, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens a track (.toml or .GTK) without asking about unsaved changes; false, after telling
  // the person why, when it cannot be read.
  bool openFile(const QString& path);
  // Asks about unsaved changes, then for a file, and opens it.
  void openAnother();
  // Saves to the open file (or asks for one); false when the write failed or was cancelled.
  bool save();
  bool saveAs();

  // Selects section `section` alone and shows it.
  void selectSection(int section);

  const TrackLayout& layout() const { return layout_; }
  const QString& filePath() const { return path_; }
  int currentSection() const { return current_; }
  SectionRun selectedRun() const;
  QUndoStack* undoStack() { return &undo_; }
  PlanView* planView() const { return plan_; }
  ProfileStrip* profileStrip() const { return profile_; }
  QLabel* pointerLabel() const { return pointer_; }
  // How elevo is started (tests record it instead).
  void setProgramStarter(ProgramStarter starter) { elevo_->setStarter(std::move(starter)); }
  SectionPanel* panel() const { return panel_; }
  QListWidget* sectionList() const { return sections_; }
  QListWidget* findingsList() const { return findings_; }
  QLabel* gapLabel() const { return gap_; }
  // The menu action with this object name ("insertStraightAfter", "closeLoop", ...).
  QAction* action(const QString& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void makeMenus();
  QAction* addAction(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& slot,
                     const QKeySequence& keys = {});
  // Asks about unsaved changes: true when the work may be dropped.
  bool maySave();
  // Starts elevo on the track's .GTK, saved first if the person says so; reads the file again
  // when elevo has changed it.
  void openInElevo();
  void changedOnDisk(const QString& path);
  bool writeTo(const QString& path);
  // Puts an edit on the undo stack, or tells the person why it was refused (a drag only notes
  // it in the status bar).
  void edit(const QString& text, const EditResult& result, int drag = 0);
  // After any change of the layout: the description, plan, lists, panel and title again.
  void refresh(bool fit = false);
  void refreshSectionList();
  void refreshFindings();
  void showCurrent();
  void listSelectionChanged();
  void updateTitle();

  void insertStraightBefore();
  void insertStraightAfter();
  void insertCornerBefore();
  void insertCornerAfter();
  void insertSection(bool straight, bool after);
  void deleteSection();
  void splitAtMiddle();
  void splitAt();
  void closeLoop();
  void copyWalls();
  void setLength(double metres);
  void setCorner(double radius, double arc);
  void dragHandle(int section, double value, int drag);

  Dialogs* dialogs_;
  TrackLayout layout_;
  kurvex::TrackDescription td_;
  trackcheck::CheckReport report_;
  QString path_;
  int current_ = -1;
  QUndoStack undo_;
  PlanView* plan_;
  ProfileStrip* profile_;
  QLabel* pointer_;
  ElevoLink* elevo_;
  SectionPanel* panel_;
  QListWidget* sections_;
  QListWidget* findings_;
  QLabel* gap_;
  bool listing_ = false;  // while the window fills the section list itself
};

}  // namespace trazo
