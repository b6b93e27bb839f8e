#pragma once
// The running editor: the one record set and the windows that share it. The start window comes
// first; a choice there opens the main window on a file; closing the main window comes back to
// the start window; "Graph" opens the graph window with its legend.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "line_editor/model/lp_file.h"
#include "line_editor/ui/main_window.h"
#include "line_editor/ui/show_as_graph.h"
#include "line_editor/ui/type_of_input_form.h"

namespace sulcor {

class Dialogs;

class SulcorProgram : public QObject {
 public:
  // dialogs outlives the program; end_program is called when the user cancels the open dialog,
  // which ends the program at once.
  SulcorProgram(Dialogs* dialogs, std::function<void()> end_program);
  ~SulcorProgram() override;

  // Shows the start window, or with a file name opens the main window on that file directly: a
  // name ending in ".txt" (any case) is a text file, any other an LP file. When that file cannot
  // be read the user is told and the start window comes up.
  void Start(const QString& file = QString());

  RecordSet& records() { return records_; }
  TypeOfInputForm* startWindow() const { return start_window_.get(); }
  MainWindow* mainWindow() const { return main_window_; }
  ShowAsGraph* graphWindow() const { return graph_window_; }

 private:
  // Opens path, or the file the open dialog asks for when path is empty.
  void OpenMainWindow(int input_kind, const QString& path = QString());
  void MainWindowClosed();
  void ShowGraph();
  void EndProgram();

  Dialogs* dialogs_;
  std::function<void()> end_program_;
  RecordSet records_;
  std::unique_ptr<TypeOfInputForm> start_window_;
  QPointer<MainWindow> main_window_;
  QPointer<ShowAsGraph> graph_window_;
};

}  // namespace sulcor
