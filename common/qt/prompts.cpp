/*
 * Turns prompts into Qt's ready-made modal boxes, or keeps them off the screen. SilenceablePrompts
 * looks at its flag on each call and either forwards to the Prompts it wraps or returns by itself.
 */
#include "common/qt/prompts.h"

#include <QMessageBox>

namespace editor {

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
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return SaveAnswer::save;
  // Any result other than Save or Discard counts as cancel, so changes are not dropped without a
  // clear choice.
  return answer == QMessageBox::Discard ? SaveAnswer::discard : SaveAnswer::cancel;
}

void SilenceablePrompts::message(QWidget* parent, PromptIcon icon, const QString& title, const QString& text) {
  // Silencing affects later calls; a box already open stays until someone closes it, as
  // ScreenshotRun::take does.
  if (!silenced_) shown_->message(parent, icon, title, text);
}

SaveAnswer SilenceablePrompts::askSave(QWidget* parent, const QString& title, const QString& text) {
  return silenced_ ? SaveAnswer::discard : shown_->askSave(parent, title, text);
}

}  // namespace editor
