// What a person expects of a desktop editor, on trazo's window with real widgets and events:
// recent files kept in settings (a temporary file here, never the person's own), every panel a
// dock listed in the View menu, everything usable on a 1280x800 screen, tool tips, the toolbar
// and the context menus, help, and a .GTK read with the wrong key explained.

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "layout_editor/ui/help.h"
#include "layout_editor/ui/layout_file.h"
#include "layout_editor/ui/section_panel.h"
#include "layout_editor/ui/window_test_support.h"
#include "record_cipher.h"

using namespace trazo;
using trazo::test::ExampleWindow;

namespace {

// The entries of File > Open Recent as it opens.
QList<QAction*> RecentEntries(MainWindow& window) {
  QMenu* menu = window.findChild<QMenu*>("openRecent");
  emit menu->aboutToShow();
  QList<QAction*> entries;
  for (QAction* a : menu->actions()) {
    if (a->data().isValid()) entries << a;
  }
  return entries;
}

QStringList PathsOf(const QList<QAction*>& entries) {
  QStringList paths;
  for (const QAction* a : entries) paths << a->data().toString();
  return paths;
}

// Opens the context menu of `widget` at `pixel` as a right click does, and answers the menu that
// popped up.
QMenu* ContextMenu(QWidget* widget, QPoint pixel) {
  QContextMenuEvent event(QContextMenuEvent::Mouse, pixel, widget->mapToGlobal(pixel));
  QApplication::sendEvent(widget, &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Clicks the entry of a shown menu that holds the window's action `name`.
void Choose(QMenu* menu, const QString& name) {
  QAction* chosen = nullptr;
  for (QAction* a : menu->actions()) chosen = a->objectName() == name ? a : chosen;
  QVERIFY2(chosen != nullptr, qPrintable(name));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
}

// Whether `inner` lies wholly inside `outer`'s rectangle (both in window coordinates).
bool Inside(const QWidget* inner, const QWidget* window) {
  const QRect r(inner->mapTo(window, QPoint(0, 0)), inner->size());
  return window->rect().contains(r);
}

}  // namespace

class WindowConventionsTest : public QObject {
  Q_OBJECT

 private slots:
  // Opened and saved files come first in File > Open Recent, in settings another window reads
  // too; a recent file that is gone leaves the list with a message.
  void recentFiles() {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("trazo.ini"), QSettings::IniFormat);
    const QString a = dir.filePath("a.toml"), b = dir.filePath("b.toml"), c = dir.filePath("c.toml");
    QVERIFY(QFile::copy(test::kExample, a));
    QVERIFY(QFile::copy(test::kExample, b));

    test::ScriptedDialogs dialogs;
    MainWindow window(&dialogs, &settings);
    QVERIFY(RecentEntries(window).isEmpty());
    QVERIFY(window.openFile(a));
    QVERIFY(window.openFile(b));
    QVERIFY(window.openFile(a));
    QCOMPARE(PathsOf(RecentEntries(window)), QStringList({a, b}));
    QCOMPARE(RecentEntries(window)[1]->text(), QString("&2 b.toml"));
    dialogs.file_names = {c};
    QVERIFY(window.saveAs());
    QCOMPARE(PathsOf(RecentEntries(window)), QStringList({c, a, b}));

    MainWindow second(&dialogs, &settings);
    QCOMPARE(PathsOf(RecentEntries(second)), QStringList({c, a, b}));
    RecentEntries(second)[2]->trigger();
    QCOMPARE(second.filePath(), b);
    QCOMPARE(PathsOf(RecentEntries(second)), QStringList({b, c, a}));

    // A file that is gone: a message, and off the list.
    QVERIFY(QFile::remove(a));
    RecentEntries(second)[2]->trigger();
    QCOMPARE(second.filePath(), b);
    QCOMPARE(dialogs.messages.size(), std::size_t(1));
    QVERIFY(dialogs.messages[0].text.contains("a.toml"));
    QCOMPARE(PathsOf(RecentEntries(window)), QStringList({b, c}));

    // Unsaved work is asked about first; Cancel keeps it.
    second.action("splitAtMiddle")->trigger();
    dialogs.save_answers = {editor::SaveAnswer::cancel};
    RecentEntries(second)[1]->trigger();
    QCOMPARE(second.filePath(), b);
    QCOMPARE(dialogs.questions.size(), std::size_t(1));

    window.findChild<QAction*>("clearRecent")->trigger();
    QVERIFY(RecentEntries(second).isEmpty());
  }

  // At 1280x800 every panel, the toolbar, the menus and the status bar's gap show whole, each at
  // least at its smallest size, and the plan keeps room.
  void usableAt1280x800() {
    ExampleWindow o({1280, 800});
    QApplication::processEvents();  // the docks' layout follows the size
    QCOMPARE(o.window.size(), QSize(1280, 800));
    QVERIFY(o.window.minimumSizeHint().width() <= 1280 && o.window.minimumSizeHint().height() <= 800);
    QStringList docks;
    for (const QDockWidget* dock : o.window.findChildren<QDockWidget*>()) {
      docks << dock->windowTitle();
      QVERIFY2(dock->isVisible() && Inside(dock, &o.window), qPrintable(dock->windowTitle()));
      const QSize least = dock->widget()->minimumSizeHint();
      QVERIFY2(dock->widget()->width() >= least.width() && dock->widget()->height() >= least.height(),
               qPrintable(dock->windowTitle()));
    }
    docks.sort();
    QCOMPARE(docks, QStringList({"Findings", "Section", "Sections", "Walls"}));
    const auto* bar = o.window.findChild<QToolBar*>("editsToolBar");
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      QVERIFY2(bar->widgetForAction(a)->isVisible() && Inside(bar->widgetForAction(a), &o.window), qPrintable(a->iconText()));
    }
    for (QAction* menu : o.window.menuBar()->actions()) {
      QVERIFY(o.window.menuBar()->rect().contains(o.window.menuBar()->actionGeometry(menu)));
    }
    QLabel* gap = o.window.gapLabel();
    QVERIFY(Inside(gap, &o.window) && gap->width() >= gap->sizeHint().width());
    for (const QPushButton* b : o.window.panel()->wallsPart()->findChildren<QPushButton*>()) {
      QVERIFY2(b->isVisible() && b->width() >= b->minimumSizeHint().width() && Inside(b, &o.window), qPrintable(b->text()));
    }
    QVERIFY(o.window.planView()->width() >= 500 && o.window.planView()->height() >= 400);
  }

  // Every panel is in the View menu, which hides and shows it.
  void panelsInTheViewMenu() {
    ExampleWindow o;
    QMenu* view = nullptr;
    for (QAction* a : o.window.menuBar()->actions()) view = a->text() == "&View" ? a->menu() : view;
    QVERIFY(view != nullptr);
    QStringList listed;
    for (const QAction* a : view->actions()) listed << a->text();
    for (const char* panel : {"Sections", "Section", "Walls", "Findings", "Edits"}) QVERIFY2(listed.contains(panel), panel);
    auto* walls = o.window.findChild<QDockWidget*>("walls");
    walls->toggleViewAction()->trigger();
    QVERIFY(!walls->isVisible());
    walls->toggleViewAction()->trigger();
    QVERIFY(walls->isVisible());
  }

  // Fields, buttons, lists, the table's columns and the toolbar's buttons all say what they are
  // (the plan, where the pointer works, stays free of tips).
  void toolTipsEverywhere() {
    ExampleWindow o;
    QStringList silent;
    const auto check = [&](const QWidget* w, const QString& name) {
      if (w->isVisible() && w->toolTip().isEmpty()) silent << name;
    };
    for (const QAbstractSpinBox* w : o.window.findChildren<QAbstractSpinBox*>()) check(w, w->metaObject()->className());
    for (const QPushButton* w : o.window.findChildren<QPushButton*>()) check(w, w->text());
    // Headers say it per column (the walls table's test looks at them).
    for (const QAbstractItemView* w : o.window.findChildren<QAbstractItemView*>()) {
      if (qobject_cast<const QHeaderView*>(w) == nullptr) check(w, w->metaObject()->className());
    }
    const auto* bar = o.window.findChild<QToolBar*>("editsToolBar");
    for (QAction* a : bar->actions()) {
      if (!a->isSeparator()) check(bar->widgetForAction(a), a->iconText());
    }
    check(o.window.gapLabel(), "closing gap");
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(", ")));
    QVERIFY(o.window.action("insertStraightAfter")->toolTip().contains("Ctrl+T"));
  }

  // The toolbar's buttons edit, and undo and redo.
  void toolbar() {
    ExampleWindow o;
    const auto* bar = o.window.findChild<QToolBar*>("editsToolBar");
    QStringList buttons;
    for (QAction* a : bar->actions()) {
      if (!a->isSeparator()) buttons << a->iconText();
    }
    QCOMPARE(buttons, QStringList({"Straight", "Corner", "Split", "Delete", "Close loop", "Undo", "Redo"}));
    const std::size_t count = o.window.layout().sections.size();
    o.window.selectSection(0);
    QTest::mouseClick(bar->widgetForAction(o.window.action("splitAtMiddle")), Qt::LeftButton);
    QCOMPARE(o.window.layout().sections.size(), count + 1);
    QTest::mouseClick(bar->widgetForAction(o.window.action("undo")), Qt::LeftButton);
    QCOMPARE(o.window.layout().sections.size(), count);
    QTest::mouseClick(bar->widgetForAction(o.window.action("redo")), Qt::LeftButton);
    QCOMPARE(o.window.layout().sections.size(), count + 1);
  }

  // A right click in the plan selects the section under the pointer (unless it is in the
  // selected run) and offers its edits; one in the list, those of the item under it.
  void contextMenus() {
    ExampleWindow o;
    PlanView* plan = o.window.planView();
    const std::size_t count = o.window.layout().sections.size();
    o.window.selectSection(0);
    QMenu* menu = ContextMenu(plan, plan->screenOf(plan->plan().sections[2].label).toPoint());
    QVERIFY(menu != nullptr && menu->isVisible());
    QCOMPARE(o.window.currentSection(), 2);
    QVERIFY(menu->actions().contains(o.window.action("fit")));
    Choose(menu, "insertStraightAfter");
    QCOMPARE(o.window.layout().sections.size(), count + 1);
    QVERIFY(o.window.layout().sections[3].IsStraight());
    QVERIFY(!menu->isVisible());

    // Within the selection the selection stays.
    QListWidget* list = o.window.sectionList();
    o.window.selectSection(4);
    list->item(5)->setSelected(true);
    menu = ContextMenu(plan, plan->screenOf(plan->plan().sections[5].label).toPoint());
    QVERIFY(menu != nullptr);
    QCOMPARE(o.window.selection().sections(), (SectionSet{4, 5}));
    menu->close();

    // The list: the item under the pointer, then Delete.
    menu = ContextMenu(list->viewport(), list->visualItemRect(list->item(7)).center());
    QVERIFY(menu != nullptr && menu->isVisible());
    QCOMPARE(o.window.currentSection(), 7);
    QCOMPARE(list->selectedItems().size(), 1);
    QVERIFY(!menu->actions().contains(o.window.action("fit")));
    Choose(menu, "deleteSection");
    QCOMPARE(o.window.layout().sections.size(), count);
    QVERIFY(o.dialogs.messages.empty());
  }

  // Help > Keys lists the menus' keys and the mouse's gestures, Help > Guide the steps of an
  // edit, and About says what trazo is.
  void help() {
    ExampleWindow o;
    o.window.action("keys")->trigger();
    HelpWindow* help = o.window.helpWindow();
    QVERIFY(help != nullptr && help->isVisible());
    const QString keys = help->browser()->toPlainText();
    for (const char* expected : {"Ctrl+T", "Insert straight after", "Ctrl+L", "Close the loop", "Ctrl+0", "Wheel", "Right click"}) {
      QVERIFY2(keys.contains(expected), expected);
    }
    o.window.action("guide")->trigger();
    QVERIFY(help->browser()->toPlainText().contains("Close the loop"));
    QCOMPARE(help->windowTitle(), QString("Guide - trazo"));
    o.window.action("about")->trigger();
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(o.dialogs.messages[0].icon, editor::PromptIcon::information);
    QVERIFY(o.dialogs.messages[0].text.startsWith("trazo, the layout editor"));
  }

  // A .GTK whose counts are garbage once deciphered asks about the key; one cut short before its
  // counts does not.
  void wrongKeyExplained() {
    QTemporaryDir dir;
    const QString gtk = dir.filePath("track.GTK");
    const QString short_file = dir.filePath("short.GTK");
    qputenv(cipher::kKeyVariable, "00112233445566778899AABBCCDDEEFF");
    ExampleWindow o;
    std::string err;
    QVERIFY2(WriteLayoutFile(gtk.toStdString(), o.window.layout(), &err), err.c_str());
    QFile cut(short_file);
    QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write("GTRK\1\0\0\0", 8) == 8);
    cut.close();
    qputenv(cipher::kKeyVariable, "FFEEDDCCBBAA99887766554433221100");
    const QString hint = "; is TRACK_CIPHER_KEY set to this track's key?";
    QVERIFY(!o.window.openFile(gtk));
    QVERIFY(!o.window.openFile(short_file));
    qunsetenv(cipher::kKeyVariable);
    QCOMPARE(o.dialogs.messages.size(), std::size_t(2));
    const QString wrong = o.dialogs.messages[0].text;
    QVERIFY2(wrong.startsWith("'" + gtk + "' is not a readable track description: ") && wrong.endsWith(hint),
             qPrintable(wrong));
    QVERIFY2(!o.dialogs.messages[1].text.contains("TRACK_CIPHER_KEY"), qPrintable(o.dialogs.messages[1].text));
    QCOMPARE(o.window.filePath(), test::kExample);
  }
};

QTEST_MAIN(WindowConventionsTest)
#include "window_conventions_test.moc"
