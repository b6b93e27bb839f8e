#pragma once
// Message boxes of the editors, behind an interface so that tests can answer them.

#include <QString>

class QWidget;

namespace editor {

enum class PromptIcon { information, warning, critical };

// The answers to the question about unsaved changes.
enum class SaveAnswer { save, discard, cancel };

class Prompts {
 public:
  virtual ~Prompts() = default;
  // Shows a modal message with an OK button and returns when it is dismissed.
  virtual void message(QWidget* parent, PromptIcon icon, const QString& title, const QString& text) = 0;
  // Asks a modal question with the buttons Save, Discard and Cancel (also Esc).
  virtual SaveAnswer askSave(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The real message boxes.
class MessageBoxPrompts : public Prompts {
 public:
  void message(QWidget* parent, PromptIcon icon, const QString& title, const QString& text) override;
  SaveAnswer askSave(QWidget* parent, const QString& title, const QString& text) override;
};

// Passes the prompts on to another Prompts until silenced; from then on a message returns at
// once and the save question is answered Discard, so that a program with nobody at the screen
// (a screenshot run) can end.
class SilenceablePrompts : public Prompts {
 public:
  explicit SilenceablePrompts(Prompts* shown) : shown_(shown) {}
  void silence() { silenced_ = true; }
  void message(QWidget* parent, PromptIcon icon, const QString& title, const QString& text) override;
  SaveAnswer askSave(QWidget* parent, const QString& title, const QString& text) override;

 private:
  Prompts* shown_;
  bool silenced_ = false;
};

}  // namespace editor
