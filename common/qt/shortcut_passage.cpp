/*
 * Answers ShortcutOverride, which Qt sends to the focused widget before trying shortcuts, in place
 * of the watched field when the key belongs to a listed action.
 */
#include "common/qt/shortcut_passage.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace editor {

ShortcutPassage::ShortcutPassage(std::vector<const QAction*> actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)) {}

void ShortcutPassage::watch(QWidget* field) { field->installEventFilter(this); }

bool ShortcutPassage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
  // Holds a single combination, so a shortcut of several strokes does not match.
  const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());
  const bool ours = std::any_of(actions_.begin(), actions_.end(),
                                [&key](const QAction* a) { return a->shortcuts().contains(key); });
  // Ignored, the override lets the shortcut act; the field never sees the key.
  if (ours) event->ignore();
  // True stops the event before the field could accept it.
  return ours;
}

}  // namespace editor
