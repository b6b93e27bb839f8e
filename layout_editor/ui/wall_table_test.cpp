// The walls table as a person uses it, with real widgets and keys: its columns and their tips,
// surfaces by name in the colours the plan paints, flags in hexadecimal, values typed and
// refused, and Add.

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "layout_editor/ui/section_panel.h"
#include "layout_editor/ui/wall_table.h"
#include "layout_editor/ui/window_test_support.h"
#include "mesh/surface_polygons.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"

using namespace trazo;
using trazo::test::ExampleWindow;
using trazo::test::TypeInto;

namespace {

QStringList Column(const QTableWidget* table, int column) {
  QStringList texts;
  for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, column)->text();
  return texts;
}

const kurvex::LayoutWall& WallOf(const MainWindow& w, int section, int wall) {
  return w.layout().sections[std::size_t(section)].walls[std::size_t(wall)];
}

}  // namespace

class WallTableTest : public QObject {
  Q_OBJECT

 private slots:
  // The example's walls by name, each band's colour as the plan paints it, flags as the text
  // form writes them; every column says what it holds.
  void namesColoursAndFlags() {
    ExampleWindow o;
    o.window.selectSection(0);
    QTableWidget* table = o.window.panel()->wallsTable();
    QStringList titles;
    for (int c = 0; c < table->columnCount(); ++c) {
      titles << table->horizontalHeaderItem(c)->text();
      QVERIFY2(!table->horizontalHeaderItem(c)->toolTip().isEmpty(), qPrintable(titles.last()));
    }
    QCOMPARE(titles, QStringList({"From (m)", "To (m)", "Surface", "Height (m)", "Texture subtype", "Flags",
                                  "Unknown 1", "Unknown 2"}));
    QCOMPARE(Column(table, kSurface),
             QStringList({"wall2050", "grass", "kerb", "road", "kerb", "grass", "wall2050", "closing"}));
    QCOMPARE(Column(table, kFlags), QStringList({"0", "0", "0x200", "0", "0x200", "0", "0", "0"}));

    // Grass (band 1, 12 to 9 m right) and road (band 3) in the table's colours on the plan, in
    // section 2 (which has the same walls and none of the selection's tint).
    PlanView* plan = o.window.planView();
    const kurvex::TrackDescription td = tracktext::DescriptionOf(o.window.layout());
    for (const auto& [row, lat] : {std::pair{1, -10.5}, std::pair{3, 0.0}}) {
      const QColor swatch = table->item(row, kSurface)->data(Qt::DecorationRole).value<QColor>();
      const kurvex::XY at = kurvex::SectionPoint(td.sections[2], 0.3, lat);
      const QColor seen = trazo::test::PixelAt(plan, QPointF(at.x, at.y));
      QVERIFY2(trazo::test::SameColour(seen, swatch), qPrintable(seen.name() + " " + swatch.name()));
    }
    QVERIFY(table->item(1, kSurface)->data(Qt::DecorationRole).value<QColor>() !=
            table->item(3, kSurface)->data(Qt::DecorationRole).value<QColor>());

    // Rows are numbered in their section from 1 at the right, as the findings number walls.
    o.window.selectSection(2);
    QCOMPARE(table->verticalHeaderItem(0)->text(), QString("1"));
    QCOMPARE(table->verticalHeaderItem(7)->text(), QString("8"));
  }

  // Names, numbers and hexadecimal typed into the cells reach the track's words.
  void typedValues() {
    ExampleWindow o;
    o.window.selectSection(0);
    QTableWidget* table = o.window.panel()->wallsTable();
    TypeInto(table, 1, kSurface, "gravel");
    QCOMPARE(WallOf(o.window, 0, 1).Surface, 5);
    TypeInto(table, 6, kSurface, "2052");
    QCOMPARE(WallOf(o.window, 0, 6).Surface, 2052);
    QCOMPARE(table->item(6, kSurface)->text(), QString("wall2052"));
    TypeInto(table, 6, kSurface, "wall2061");  // an unlisted wall surface by the name the table gives it
    QCOMPARE(WallOf(o.window, 0, 6).Surface, 2061);
    TypeInto(table, 3, kFlags, "0x41");
    QCOMPARE(WallOf(o.window, 0, 3).Zero2, 0x41);
    QCOMPARE(table->item(3, kFlags)->text(), QString("0x41"));
    TypeInto(table, 3, kFlags, "0xFFFFFFFF");
    QCOMPARE(WallOf(o.window, 0, 3).Zero2, -1);
    QCOMPARE(table->item(3, kFlags)->text(), QString("0xFFFFFFFF"));
    TypeInto(table, 0, kHeight, "2.5");
    // 2.5 m as the text form's reader takes those digits: the text written gives 2.5 back.
    QCOMPARE(WallOf(o.window, 0, 0).Height, tracktext::WordOf(2.5, tracktext::Unit::kMetres));
    QCOMPARE(o.window.undoStack()->count(), 6);
    QVERIFY2(o.dialogs.messages.empty(), qPrintable(o.dialogs.messages.empty() ? "" : o.dialogs.messages[0].text));

    // A surface picked from the list is taken at once.
    table->setCurrentCell(5, kSurface);
    table->editItem(table->item(5, kSurface));
    auto* box = qobject_cast<QComboBox*>(table->indexWidget(table->model()->index(5, kSurface)));
    QVERIFY(box != nullptr);
    QVERIFY(box->count() == int(ListedSurfaces().size()));
    const int sand = box->findText("sand");
    QVERIFY(sand >= 0);
    box->setCurrentIndex(sand);
    emit box->activated(sand);
    QCOMPARE(WallOf(o.window, 0, 5).Surface, 6);
  }

  // A value out of the column's range or of the wrong kind is refused in its cell: the old value
  // shows again, one message says what the column takes, and the track stays as it was.
  void refusedValues() {
    ExampleWindow o;
    o.window.selectSection(0);
    QTableWidget* table = o.window.panel()->wallsTable();
    const TrackLayout original = o.window.layout();
    struct Case {
      int row, column;
      const char* text;
      const char* message;
    };
    const Case cases[] = {
        {0, kHeight, "-1", "Height (m): '-1' is not a number from 0 to 100."},
        {0, kFrom, "left", "From (m): 'left' is not a number from -1000 to 1000."},
        {0, kTo, "1e6", "To (m): '1e6' is not a number from -1000 to 1000."},
        {1, kSurface, "tarmac", "Surface: 'tarmac' is not a surface from the list or a number from 0 to 65535."},
        {1, kSurface, "70000", "Surface: '70000' is not a surface from the list or a number from 0 to 65535."},
        {1, kSubtype, "256", "Texture subtype: '256' is not a whole number from 0 to 255."},
        {2, kFlags, "0x100000000", "Flags: '0x100000000' is not a flag word from 0x0 to 0xFFFFFFFF."},
        {2, kUnknown1, "1.5", "Unknown 1: '1.5' is not a whole number from -2147483648 to 2147483647."},
    };
    for (const Case& c : cases) {
      const QString before = table->item(c.row, c.column)->text();
      o.dialogs.messages.clear();
      TypeInto(table, c.row, c.column, c.text);
      QCOMPARE(table->item(c.row, c.column)->text(), before);
      QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
      QCOMPARE(o.dialogs.messages[0].text, QString(c.message));
      QCOMPARE(o.dialogs.messages[0].icon, editor::PromptIcon::warning);
    }
    QVERIFY(o.window.layout() == original);
    QCOMPARE(o.window.undoStack()->count(), 0);
  }

  // Add puts a 1 m band at the left end of the current wall's band, selects it, and is one undo
  // step; where the band has no width there is nothing to split.
  void addInsertsABand() {
    ExampleWindow o;
    o.window.selectSection(0);
    QTableWidget* table = o.window.panel()->wallsTable();
    auto* add = o.window.panel()->wallsPart()->findChild<QPushButton*>();
    QCOMPARE(add->text(), QString("Add"));
    table->selectRow(3);  // the road line at -8 m
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(table->rowCount(), 9);
    QCOMPARE(table->item(4, kFrom)->text(), QString("7.000"));
    QCOMPARE(table->item(4, kTo)->text(), QString("7.000"));
    QCOMPARE(table->item(4, kSurface)->text(), QString("road"));
    QCOMPARE(table->item(5, kSurface)->text(), QString("kerb"));
    QCOMPARE(o.window.panel()->currentWall(), 4);
    QCOMPARE(o.window.undoStack()->undoText(), QString("Add the 5th wall to section 0"));

    // The 1 m kerb band (rows 2 and 3, -9 to -8 m) is split in half.
    table->selectRow(2);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(table->item(3, kFrom)->text(), QString("-8.500"));
    QCOMPARE(table->item(3, kSurface)->text(), QString("kerb"));

    // Lines that meet at both ends leave no band to split.
    TypeInto(table, 4, kFrom, "-8.5");
    TypeInto(table, 4, kTo, "-8.5");
    const int steps = o.window.undoStack()->count();
    table->selectRow(3);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(o.window.undoStack()->count(), steps);
    QCOMPARE(o.dialogs.messages.size(), std::size_t(1));
    QCOMPARE(o.dialogs.messages[0].text, QString("There is no room for a new band between the wall lines at -8.500 m "
                                                 "and -8.500 m: they meet at both ends of the section."));
  }
};

QTEST_MAIN(WallTableTest)
#include "wall_table_test.moc"
