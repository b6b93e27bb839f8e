#pragma once
// Lets a window's own shortcuts through the text fields that would take them for their own
// editing: Ctrl+Z in a field whose value has just been committed undoes the window's last step,
// not the field's typing.

#include <QObject>
#include <vector>

class QAction;
class QWidget;

namespace editor {

class ShortcutPassage : public QObject {
 public:
  // The actions outlive the passage.
  ShortcutPassage(std::vector<const QAction*> actions, QObject* parent);
  // Lets the actions' shortcuts through `field`.
  void watch(QWidget* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<const QAction*> actions_;
};

}  // namespace editor
