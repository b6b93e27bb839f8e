// The Findings panel with real widgets and clicks: the height steps of many traces at one
// boundary in one line naming the traces, other findings a line each, and a click that selects
// the section and brings its place to the middle of the plan.

#include <QDockWidget>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include "common/file_io.h"
#include "layout_editor/ui/findings_list.h"
#include "layout_editor/ui/window_test_support.h"
#include "track_text/track_text.h"

using namespace trazo;

class FindingsListTest : public QObject {
  Q_OBJECT

 private slots:
  void oneLinePerCauseAndAClickGoesThere() {
    // The example with section 4 raised by 200 + 10 t length units at trace t (all traces but
    // the middle one): its heights step at both of its ends; and no height on section 6's first
    // wall.
    tracktext::TrackText text;
    std::string err;
    QVERIFY2(tracktext::ReadTrackTextFile(test::kExample.toStdString(), &text, &err), err.c_str());
    TrackLayout layout = text.layout;
    std::vector<LayoutTrace>& traces = layout.sections[4].traces;
    for (int t = 0; t < int(traces.size()); ++t) {
      if (t != 4) traces[std::size_t(t)].Alt += 200 + 10 * t;
    }
    layout.sections[6].walls[0].Height = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath("stepped.toml");
    QVERIFY(common::WriteFileAtomically(path.toStdString(), tracktext::WriteTrackText(layout), &err));

    test::ScriptedDialogs dialogs;
    MainWindow window(&dialogs);
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(path));
    QCOMPARE(window.findChild<QDockWidget*>("findings")->windowTitle(), QString("Findings"));
    QListWidget* list = window.findingsList();
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith("error: section 6, wall 48: the 1st wall has height 0.000 m"), qPrintable(lines[0]));
    QCOMPARE(lines[1], QString("warning: sections 3 and 4, traces 0-3, 5-8: height steps by 0.0102 to 0.0142 m"));
    QCOMPARE(lines[2], QString("warning: sections 4 and 5, traces 0-3, 5-8: height steps by -0.0142 to -0.0102 m"));
    // The line's tip holds each trace's finding.
    const QStringList details = list->item(1)->toolTip().split('\n');
    QCOMPARE(details.size(), 8);
    QVERIFY2(details[7].startsWith("warning: sections 3 and 4, trace 8: height steps by 0.0142 m"), qPrintable(details[7]));

    // A click on a boundary's line selects the section before it and centres the plan on its
    // end; one on a wall's line, on the middle of the section.
    PlanView* plan = window.planView();
    const QPoint middle(plan->width() / 2, plan->height() / 2);
    struct Click {
      int line;
      int section;
      bool at_end;
    };
    for (const Click c : {Click{1, 3, true}, Click{0, 6, false}}) {
      window.selectSection(0);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(c.line)).center());
      QCOMPARE(window.currentSection(), c.section);
      const PlanSection& shown = plan->plan().sections[std::size_t(c.section)];
      const QPointF place = plan->screenOf(c.at_end ? shown.end : shown.label);
      QVERIFY2(QLineF(place, middle).length() < 1.5, qPrintable(QString("line %1").arg(c.line)));
    }
  }

  void noFindings() {
    test::ExampleWindow o;
    QCOMPARE(o.window.findingsList()->count(), 1);
    QCOMPARE(o.window.findingsList()->item(0)->text(), QString("No findings"));
    o.window.selectSection(2);
    QTest::mouseClick(o.window.findingsList()->viewport(), Qt::LeftButton, {},
                      o.window.findingsList()->visualItemRect(o.window.findingsList()->item(0)).center());
    QCOMPARE(o.window.currentSection(), 2);
  }
};

QTEST_MAIN(FindingsListTest)
#include "findings_list_test.moc"
