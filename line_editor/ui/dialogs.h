#pragma once
// The modal boxes the editor asks the user through. Windows call this interface instead of
// QMessageBox, QInputDialog and QFileDialog directly, so every action can also be driven by a
// scripted answerer.

#include <QString>
#include <optional>

class QWidget;

namespace sulcor {

// The answers to the question about unsaved changes.
enum class SaveChoice { kSave, kDiscard, kCancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal message box with one OK button and no icon.
  virtual void Message(QWidget* parent, const QString& text, const QString& title) = 0;
  // A modal question with the buttons Save, Discard and Cancel (also Esc).
  virtual SaveChoice AskSaveChanges(QWidget* parent, const QString& text, const QString& title) = 0;
  virtual void Beep() = 0;
  // A modal input box with an empty text line; nullopt when cancelled.
  virtual std::optional<QString> Input(QWidget* parent, const QString& prompt, const QString& title) = 0;
  // Modal file dialogs. filter is in Qt's form, "Name (*.ext)"; default_suffix is added to a name
  // typed without one. An empty result means cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& filter, const QString& default_suffix) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& filter, const QString& default_suffix) = 0;
};

// The real boxes, from Qt.
class QtDialogs : public Dialogs {
 public:
  void Message(QWidget* parent, const QString& text, const QString& title) override;
  SaveChoice AskSaveChanges(QWidget* parent, const QString& text, const QString& title) override;
  void Beep() override;
  std::optional<QString> Input(QWidget* parent, const QString& prompt, const QString& title) override;
  QString OpenFileName(QWidget* parent, const QString& filter, const QString& default_suffix) override;
  QString SaveFileName(QWidget* parent, const QString& filter, const QString& default_suffix) override;
};

}  // namespace sulcor
