#pragma once
// The modal boxes trazo asks through: the editors' message boxes and save question, and the
// file, number and section questions of its own. Tests answer them from a script.

#include <QString>
#include <QStringList>
#include <optional>

#include "common/qt/prompts.h"

namespace trazo {

class Dialogs : public virtual editor::Prompts {
 public:
  // Empty when cancelled. filter is in Qt's form, "Tracks (*.toml *.GTK)".
  virtual QString openFileName(QWidget* parent, const QString& filter) = 0;
  virtual QString saveFileName(QWidget* parent, const QString& filter, const QString& suggested) = 0;
  // A number between low and high, starting at value (decimals shown); nullopt when cancelled.
  virtual std::optional<double> askNumber(QWidget* parent, const QString& title, const QString& label, double value,
                                          double low, double high) = 0;
  // One of `choices`, starting at `current`; its index, or nullopt when cancelled.
  virtual std::optional<int> askChoice(QWidget* parent, const QString& title, const QString& label,
                                       const QStringList& choices, int current) = 0;
};

// Qt's own boxes; the message boxes and the save question go through `boxes`, which a screenshot
// run silences.
class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(editor::Prompts* boxes) : boxes_(boxes) {}
  void message(QWidget* parent, editor::PromptIcon icon, const QString& title, const QString& text) override;
  editor::SaveAnswer askSave(QWidget* parent, const QString& title, const QString& text) override;
  QString openFileName(QWidget* parent, const QString& filter) override;
  QString saveFileName(QWidget* parent, const QString& filter, const QString& suggested) override;
  std::optional<double> askNumber(QWidget* parent, const QString& title, const QString& label, double value, double low,
                                  double high) override;
  std::optional<int> askChoice(QWidget* parent, const QString& title, const QString& label, const QStringList& choices,
                               int current) override;

 private:
  editor::Prompts* boxes_;
};

}  // namespace trazo
