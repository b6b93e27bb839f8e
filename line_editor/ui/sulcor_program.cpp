/*
 * Moves the user between the start, main and graph windows, which are fed from the one record set
 * held here. The start window is only hidden and shown again, while the other two delete
 * themselves on close and are watched through QPointers. A main window is kept and connected only
 * once its file has opened.
 */
#include "line_editor/ui/sulcor_program.h"

#include "line_editor/ui/controls.h"
#include "line_editor/ui/main_window.h"
#include "line_editor/ui/show_as_graph.h"
#include "line_editor/ui/type_of_input_form.h"

namespace sulcor {

SulcorProgram::SulcorProgram(Dialogs* dialogs, std::function<void()> end_program)
    : dialogs_(dialogs), end_program_(std::move(end_program)), start_window_(std::make_unique<TypeOfInputForm>()) {
  connect(start_window_.get(), &TypeOfInputForm::inputChosen, this, [this](int kind) { OpenMainWindow(kind); });
}

SulcorProgram::~SulcorProgram() {
  // The main window points at records_, so it must go before the members do. One that has already
  // deleted itself leaves a null QPointer, and deleting null does nothing.
  delete main_window_;
  delete graph_window_;
}

void SulcorProgram::Start(const QString& file) {
  if (!file.isEmpty()) {
    OpenMainWindow(file.endsWith(".txt", Qt::CaseInsensitive) ? kInputTextFile : kInputLpFile, file);
    return;
  }
  start_window_->show();
  CentreOnScreen(start_window_.get());
}

void SulcorProgram::OpenMainWindow(int input_kind, const QString& path) {
  records_.InputKind = input_kind;
  start_window_->hide();
  auto* window = new MainWindow(&records_, dialogs_);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Placed before the open dialog, which is centred over it.
  window->adjustSize();
  CentreOnScreen(window);
  switch (window->OpenFile(path)) {
    case MainWindow::OpenResult::kCancelled:
      delete window;
      EndProgram();
      return;
    case MainWindow::OpenResult::kFailed:
      delete window;
      start_window_->show();
      CentreOnScreen(start_window_.get());
      return;
    case MainWindow::OpenResult::kOpened:
      break;
  }
  main_window_ = window;
  connect(window, &MainWindow::closed, this, &SulcorProgram::MainWindowClosed);
  connect(window, &MainWindow::graphRequested, this, &SulcorProgram::ShowGraph);
  window->show();
}

// The QPointer would turn null only when the window is destroyed, so clearing it makes
// mainWindow() report none at once.
void SulcorProgram::MainWindowClosed() {
  // Unsaved changes go with the window, which deletes itself; open graph and legend windows stay.
  main_window_ = nullptr;
  start_window_->show();
}

void SulcorProgram::ShowGraph() {
  if (graph_window_) {
    graph_window_->raise();
    graph_window_->activateWindow();
    return;
  }
  graph_window_ = new ShowAsGraph();
  graph_window_->setAttribute(Qt::WA_DeleteOnClose);
  graph_window_->Open(records_.records, main_window_->PlottedFields(), main_window_);
}

// A graph window may still be open from an earlier file.
void SulcorProgram::EndProgram() {
  start_window_->close();
  delete graph_window_;
  end_program_();
}

}  // namespace sulcor
