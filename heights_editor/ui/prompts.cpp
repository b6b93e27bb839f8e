#include "prompts.h"

#include <QMessageBox>

namespace elevo {

void MessageBoxPrompts::message(QWidget* parent, PromptIcon icon, const QString& title, const QString& text) {
  switch (icon) {
    case PromptIcon::information:
      QMessageBox::information(parent, title, text);
      break;
    case PromptIcon::warning:
      QMessageBox::warning(parent, title, text);
      break;
    case PromptIcon::critical:
      QMessageBox::critical(parent, title, text);
      break;
  }
}

}  // namespace elevo
