/*
 * Puts trazo's questions to the person in modal boxes. Messages and the save question are handed
 * on to the prompts object given at construction, while the others open Qt's static dialogs, where
 * a cancel comes back as an empty name or nullopt.
 */
#include "layout_editor/ui/dialogs.h"

#include <QFileDialog>
#include <QInputDialog>

namespace trazo {

void QtDialogs::message(QWidget* parent, editor::PromptIcon icon, const QString& title, const QString& text) {
  boxes_->message(parent, icon, title, text);
}

editor::SaveAnswer QtDialogs::askSave(QWidget* parent, const QString& title, const QString& text) {
  return boxes_->askSave(parent, title, text);
}

QString QtDialogs::openFileName(QWidget* parent, const QString& filter) {
  return QFileDialog::getOpenFileName(parent, "Open a track", QString(), filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& filter, const QString& suggested) {
  return QFileDialog::getSaveFileName(parent, "Save the track as", suggested, filter);
}

std::optional<double> QtDialogs::askNumber(QWidget* parent, const QString& title, const QString& label, double value,
                                           double low, double high) {
  bool ok = false;
  // The number alone cannot tell a cancel from an OK, so ok decides. Three decimals are offered:
  // 12.34567 is shown as 12.346.
  const double answer = QInputDialog::getDouble(parent, title, label, value, low, high, 3, &ok);
  return ok ? std::optional<double>(answer) : std::nullopt;
}

std::optional<int> QtDialogs::askChoice(QWidget* parent, const QString& title, const QString& label,
                                        const QStringList& choices, int current) {
  bool ok = false;
  // The false makes the list read-only, so an accepted answer is one of choices. Equal texts share
  // the first one's index.
  const QString answer = QInputDialog::getItem(parent, title, label, choices, current, false, &ok);
  return ok ? std::optional<int>(int(choices.indexOf(answer))) : std::nullopt;
}

}  // namespace trazo
