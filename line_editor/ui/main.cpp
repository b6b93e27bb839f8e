#include <QApplication>

#include "line_editor/ui/dialogs.h"
#include "line_editor/ui/sulcor_program.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  sulcor::QtDialogs dialogs;
  sulcor::SulcorProgram program(&dialogs, [] { QCoreApplication::exit(0); });
  program.Start();
  return QApplication::exec();
}
