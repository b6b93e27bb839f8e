#pragma once
// trazo's main window: the plan and the profile strip in the middle; the section list, the
// selection's values, the current section's walls and the check's findings in panels that the
// View menu shows and hides; the closing gap in the status bar. One selection of sections is
// shown alike in the list, the plan, the strip and the panels, and the panels' edits apply to
// each of its sections. Every
// edit is a model edit put on the undo stack; the title's "*" and the save question follow the
// stack's clean state. Without a track (at the start, or after an open failed then) nothing can
// be edited: File > New or Open gives a track.

#include <QMainWindow>
#include <QString>
#include <QUndoStack>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/qt/recent_files.h"
#include "layout_editor/model/layout_edits.h"
#include "layout_editor/model/section_selection.h"
#include "layout_editor/ui/elevo_link.h"
#include "layout_editor/ui/plan_view.h"
#include "track/track_description.h"
#include "track_check/finding.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSettings;

namespace trazo {

class Dialogs;
class HelpWindow;
class ProfileStrip;
class SectionPanel;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // dialogs outlives the window; so do settings, which keep the recent files (nullptr: kept
  // while the window lives).
  explicit MainWindow(Dialogs* dialogs, QSettings* settings = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Opens a track (.toml or .GTK) without asking about unsaved changes; false, after telling
  // the person why, when it cannot be read (what was open stays).
  bool openFile(const QString& path);
  // Asks about unsaved changes, then for a file, and opens it.
  void openAnother();
  // Asks about unsaved changes and opens a file of File > Open Recent; one that cannot be read
  // leaves the list.
  void openRecent(const QString& path);
  // Asks about unsaved changes, then starts a new, untitled track.
  void newTrack();
  // Draws a circuit's traced centre line (any file trackscope fit reads) over the plan, as the
  // fit placed the track on it; false, after telling the person why, when it cannot be read.
  bool showTracedLine(const QString& path);
  void hideTracedLine();
  // Saves to the open file (or asks for one); false when the write failed or was cancelled.
  bool save();
  bool saveAs();

  // Selects section `section` alone and shows it.
  void selectSection(int section);

  bool hasTrack() const;
  const TrackLayout& layout() const { return layout_; }
  const QString& filePath() const { return path_; }
  const SectionSelection& selection() const { return selection_; }
  int currentSection() const { return selection_.current(); }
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
  editor::RecentFiles& recentFiles() { return recent_; }
  HelpWindow* helpWindow() const { return help_; }
  // The menu action with this object name ("insertStraightAfter", "closeLoop", "undo", ...).
  QAction* action(const QString& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void makeMenus();
  void makeHelpMenu();
  void showHelp(const QString& title, const QString& html);
  // The context menus: the edits of the section under the pointer or of the selected ones.
  void planMenuAt(QPoint pixel);
  void sectionMenuAt(QPoint pixel);
  void findingClicked(const QListWidgetItem* item);
  QAction* addAction(QMenu* menu, const QString& name, const QString& text, const std::function<void()>& slot,
                     const QList<QKeySequence>& keys = {}, bool needs_track = true);
  // Asks about unsaved changes: true when the work may be dropped.
  bool maySave();
  // Starts elevo on the track's .GTK, saved first if the person says so; reads the file again
  // when elevo has changed it.
  void openInElevo();
  void changedOnDisk(const QString& path);
  bool writeTo(const QString& path);
  // Commits what is typed in a field; false when it was refused.
  bool commitTyping();
  // A track to edit from now on, its undo history empty.
  void startEditing(TrackLayout layout, const QString& path, std::string text);
  // Puts an edit on the undo stack, or tells the person why it was refused (a drag only notes
  // it in the status bar). True when the edit was made (or changed nothing). `after` is the
  // selection the edit leaves (by default the one it was made on).
  bool edit(const QString& text, const EditResult& result, std::optional<SectionSelection> after = {}, int drag = 0);
  // After any change of the layout: the description, plan, lists, panel and title again.
  void refresh(bool fit = false);
  void refreshSectionList();
  void refreshFindings();
  void refreshGap();
  // The selection shown in the list, the plan and the panel.
  void showSelection();
  void showSelectionInList();
  void showSelectionInViews();
  void listSelectionChanged();
  void planClicked(int section, Qt::KeyboardModifiers modifiers);
  void updateTitle();
  void updateActions();
  // A value typed and not yet committed is committed first, so that Undo takes back what the
  // fields show.
  void undo();
  void redo();

  void insertSection(bool straight, bool after);
  void deleteSections();
  void splitAtMiddle();
  void splitAt();
  // Splits each selected section `metres_of` it from its start, and selects the halves.
  void split(const std::function<double(const LayoutSection&)>& metres_of);
  void closeLoop();
  void copyWalls();
  void setLength(double metres);
  void dragHandle(int section, double value, int drag);

  Dialogs* dialogs_;
  TrackLayout layout_;
  kurvex::TrackDescription td_;
  trackcheck::CheckReport report_;
  QString path_;
  // The text form as the person wrote it (as opened), into which every save writes the layout, so
  // that an edit undone gives back the text's own spelling; empty for a .GTK or a new track.
  std::string text_;
  SectionSelection selection_;
  QUndoStack undo_;
  PlanView* plan_;
  ProfileStrip* profile_;
  QLabel* pointer_;
  ElevoLink* elevo_;
  SectionPanel* panel_;
  QListWidget* sections_;
  QListWidget* findings_;
  QLabel* gap_;
  editor::RecentFiles recent_;
  QMenu* recent_menu_ = nullptr;
  QMenu* plan_menu_ = nullptr;
  QMenu* section_menu_ = nullptr;
  HelpWindow* help_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* save_action_ = nullptr;
  QAction* hide_traced_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  std::vector<QAction*> track_actions_;  // those that need a track
  bool listing_ = false;  // while the window sets the section list itself
  int refusals_ = 0;      // edits refused so far
};

}  // namespace trazo
