#include "layout_editor/ui/edit_bars.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace trazo {
namespace {

// An action and the short name a toolbar button shows; an empty name is a separator.
struct Entry {
  const char* name;
  const char* button = nullptr;
};

constexpr Entry kToolBar[] = {{"insertStraightAfter", "Straight"},
                              {"insertCornerAfter", "Corner"},
                              {"splitAtMiddle", "Split"},
                              {"deleteSection", "Delete"},
                              {""},
                              {"closeLoop", "Close loop"},
                              {""},
                              {"undo", "Undo"},
                              {"redo", "Redo"}};

constexpr const char* kSectionEdits[] = {"insertStraightBefore", "insertStraightAfter", "insertCornerBefore",
                                         "insertCornerAfter",    "",                    "splitAtMiddle",
                                         "splitAt",              "deleteSection",       "",
                                         "closeLoop",            "copyWalls"};

// The action's text without accelerator marks, and its keys when it has some.
QString TipOf(const QAction* a) {
  QString tip = a->text().remove('&');
  if (!a->shortcut().isEmpty()) tip += " (" + a->shortcut().toString(QKeySequence::NativeText) + ")";
  return tip;
}

void AddSectionEdits(QMenu* menu, const ActionFinder& action) {
  for (const char* name : kSectionEdits) {
    if (*name == '\0') {
      menu->addSeparator();
    } else if (QAction* a = action(name)) {
      menu->addAction(a);
    }
  }
}

}  // namespace

QToolBar* MakeEditToolBar(QWidget* parent, const ActionFinder& action) {
  auto* bar = new QToolBar("Edits", parent);
  bar->setObjectName("editsToolBar");
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const Entry& e : kToolBar) {
    if (*e.name == '\0') {
      bar->addSeparator();
      continue;
    }
    QAction* a = action(e.name);
    if (a == nullptr) continue;
    a->setIconText(e.button);
    // Undo and redo keep the tip Qt gives them, which names the step they take back or again.
    if (a->objectName() != "undo" && a->objectName() != "redo") a->setToolTip(TipOf(a));
    bar->addAction(a);
  }
  return bar;
}

QMenu* MakeSectionMenu(QWidget* parent, const ActionFinder& action) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("sectionMenu");
  AddSectionEdits(menu, action);
  return menu;
}

QMenu* MakePlanMenu(QWidget* parent, const ActionFinder& action) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("planMenu");
  AddSectionEdits(menu, action);
  menu->addSeparator();
  if (QAction* fit = action("fit")) menu->addAction(fit);
  return menu;
}

}  // namespace trazo
