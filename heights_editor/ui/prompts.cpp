/*
 * Shows notices and the save question as modal Qt message boxes, so each call returns only once
 * the user has answered, and turns the button pressed into a SaveAnswer.
 */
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

SaveAnswer MessageBoxPrompts::askSave(QWidget* parent, const QString& title, const QString& text) {
  switch (QMessageBox::question(parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                QMessageBox::Save)) {
    case QMessageBox::Save:
      return SaveAnswer::save;
    case QMessageBox::Discard:
      return SaveAnswer::discard;
    // Escape and the title bar's close button also arrive here as Cancel, so dismissing the
    // question neither saves nor discards.
    default:
      return SaveAnswer::cancel;
  }
}

}  // namespace elevo
