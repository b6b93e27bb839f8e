/*
 * Implements the dialog interface with Qt's modal boxes, each call blocking until the user
 * answers. The two file name methods share one helper and differ only in caption and accept mode.
 * Qt's results are turned into the interface's own answers, so callers see no Qt button codes.
 */
#include "line_editor/ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace sulcor {
namespace {

QString AskFileName(QWidget* parent, const QString& caption, QFileDialog::AcceptMode mode,
                    const QString& filter, const QString& default_suffix) {
  QFileDialog dialog(parent, caption, QString(), filter);
  dialog.setAcceptMode(mode);
  // Opening insists on a file that exists, while saving must also accept a new name.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setDefaultSuffix(default_suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

void QtDialogs::Message(QWidget* parent, const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
  box.exec();
}

SaveChoice QtDialogs::AskSaveChanges(QWidget* parent, const QString& text, const QString& title) {
  const QMessageBox::StandardButton answer = QMessageBox::question(
      parent, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return SaveChoice::kSave;
  // Any answer but Save and Discard becomes kCancel, including a box closed with Esc.
  return answer == QMessageBox::Discard ? SaveChoice::kDiscard : SaveChoice::kCancel;
}

void QtDialogs::Beep() { QApplication::beep(); }

std::optional<QString> QtDialogs::Input(QWidget* parent, const QString& prompt, const QString& title) {
  bool ok = false;
  // The text is empty both after Cancel and after OK on an empty line, so only ok tells the two
  // apart.
  QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, QString(), &ok);
  if (!ok) return std::nullopt;
  return text;
}

QString QtDialogs::OpenFileName(QWidget* parent, const QString& filter, const QString& default_suffix) {
  return AskFileName(parent, "Open", QFileDialog::AcceptOpen, filter, default_suffix);
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& filter, const QString& default_suffix) {
  return AskFileName(parent, "Save As", QFileDialog::AcceptSave, filter, default_suffix);
}

}  // namespace sulcor
