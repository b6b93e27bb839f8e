#pragma once
// The toolbar and the context menus of trazo's window, made of the window's own actions (found by
// their object names), so that each entry has the same text, keys and state as in the menus.

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace trazo {

using ActionFinder = std::function<QAction*(const QString& name)>;

// The common edits: insert a straight or a corner, split, delete, close the loop, undo and redo.
QToolBar* MakeEditToolBar(QWidget* parent, const ActionFinder& action);
// The edits of the sections selected in the list, for its context menu.
QMenu* MakeSectionMenu(QWidget* parent, const ActionFinder& action);
// The same edits for the section under the pointer in the plan, and the whole track.
QMenu* MakePlanMenu(QWidget* parent, const ActionFinder& action);

}  // namespace trazo
