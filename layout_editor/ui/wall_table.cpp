/*
 * Translates between the 32-bit words of a section's walls and the texts of a table's cells, in
 * both directions, from one table of column descriptions. ShowWalls fills the rows through
 * WallCellText; typed text goes the other way through SetWallCell, which parses it, checks its
 * range and stores the word in the wall it is given. Text entered in a cell stays mere text until
 * it is passed to SetWallCell. SetUpWallTable has to run before ShowWalls, which sets rows but no
 * column count. The surface column has its own combo box editor.
 */
#include "layout_editor/ui/wall_table.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "layout_editor/model/typed_numbers.h"
#include "mesh/surface_polygons.h"
#include "track/gtk_records.h"
#include "track_text/text_numbers.h"
#include "track_text/track_text.h"

namespace trazo {
namespace {

using kurvex::LayoutWall;

// Chooses how a column is parsed, printed and described in a refusal. A new kind needs a case in
// each of ValueOf, WallCellText and Accepts.
enum class Kind { metres, surface, whole, flags };

// What a person may type into a column: metres, or a whole number, from low to high.
struct Column {
  const char* title;
  const char* tip;
  // A pointer to member, so the same code reads and writes whichever word the column stands for.
  std::int32_t LayoutWall::*word;
  Kind kind;
  // Both bounds are inclusive and in the unit typed, so metres are checked before they become a
  // word.
  double low;
  double high;
};

// A double holds every 32-bit integer exactly, so comparing with these bounds loses nothing.
constexpr double kWordLow = std::numeric_limits<std::int32_t>::min();
constexpr double kWordHigh = std::numeric_limits<std::int32_t>::max();
// With kWordLow below it, this lets a flag word be typed signed or unsigned: -1 and 0xFFFFFFFF
// both pass and end as the same 32 bits.
constexpr double kFlagsHigh = std::numeric_limits<std::uint32_t>::max();

// Indexed by column number, so the order is part of the contract: the surface entry must stay at
// kSurface, where the delegate and the swatches expect it. An entry too few would still compile
// and leave a null member pointer at the end.
constexpr std::array<Column, kWallColumns> kColumns = {{
    {"From (m)", "Where the wall line lies at the start of the section: metres from the centre line, left positive",
     &LayoutWall::From, Kind::metres, -1000, 1000},
    {"To (m)", "Where the wall line lies at the end of the section: metres from the centre line, left positive",
     &LayoutWall::To, Kind::metres, -1000, 1000},
    {"Surface",
     "The surface of the band from this line to the next line on its left: a name from the list or a number "
     "(2048 and above are walls; closing, 10, ends the section's walls)",
     &LayoutWall::Surface, Kind::surface, 0, 65535},
    {"Height (m)", "The height of a wall band in metres; 0 for ground", &LayoutWall::Height, Kind::metres, 0, 100},
    {"Texture subtype", "Which of the surface's textures the band takes (zero1 in the text form); 0 is the first",
     &LayoutWall::Zero1, Kind::whole, 0, 255},
    {"Flags",
     "How the compile builds the band (zero2 in the text form), in hexadecimal; 0x200 runs the texture across "
     "the band, as on kerbs",
     &LayoutWall::Zero2, Kind::flags, kWordLow, kFlagsHigh},
    {"Unknown 1", "unknown1 of the text form, in length units: the compile shifts the band's texture along the track by it",
     &LayoutWall::Unknown1, Kind::whole, kWordLow, kWordHigh},
    {"Unknown 2", "unknown2 of the text form, kept as it is", &LayoutWall::Unknown2, Kind::whole, kWordLow, kWordHigh},
}};

// The ground surfaces and markings of the compile, the closing line and the wall surfaces with
// their own colours.
const std::vector<std::int32_t> kListed = {1,    2,    3,    4,    5,    6,    7,    10,   2048, 2049, 2050, 2051,
                                           2052, 2053, 2054, 2055, 2056, 2057, 2058, 2059, 4001, 4002, 4003};

// Ten significant digits print 2147483647 in full; the default six would give 2.14748e+09.
QString Number(double value) { return QString::number(value, 'g', 10); }

// What a column takes, for the message that refuses a value.
QString Accepts(const Column& c) {
  const QString range = " from " + Number(c.low) + " to " + Number(c.high);
  switch (c.kind) {
    case Kind::metres: return "a number" + range;
    case Kind::surface: return "a surface from the list or a number" + range;
    case Kind::whole: return "a whole number" + range;
    case Kind::flags: return "a flag word from 0x0 to 0xFFFFFFFF";
  }
  return {};
}

// Tries a plain number first, then the listed names in any case, then the label of an unlisted
// surface. The range is left to SetWallCell.
std::optional<double> SurfaceOf(const QString& text) {
  bool ok = false;
  const qlonglong number = text.toLongLong(&ok);
  if (ok) return double(number);
  for (const std::int32_t s : kListed) {
    if (SurfaceLabel(s).compare(text, Qt::CaseInsensitive) == 0) return s;
  }
  // An unlisted surface by the name the table gave it (wall2061, surface12).
  qsizetype digits = text.size();
  while (digits > 0 && text[digits - 1].isDigit()) --digits;
  // The label rebuilt from the trailing digits must equal the whole text, case included: wall2061
  // yields 2061, while another word before the same digits is refused. Text without trailing
  // digits leaves an empty tail, which toInt rejects.
  const int tail = text.mid(digits).toInt(&ok);
  if (ok && SurfaceLabel(tail) == text) return tail;
  return std::nullopt;
}

// The value typed into a column, in the column's unit; nothing when it is no value at all.
std::optional<double> ValueOf(const Column& c, const QString& text) {
  bool ok = false;
  double value = 0;
  switch (c.kind) {
    case Kind::metres: ok = ParseTyped(text.toStdString(), &value); break;
    case Kind::surface: return SurfaceOf(text);
    // Parsed as 64 bits, so 3000000000 arrives as itself and fails the range check instead of
    // wrapping; 12.5 is no whole number and fails here.
    case Kind::whole: value = double(text.toLongLong(&ok)); break;
    case Kind::flags:
      // Only the prefix makes it hexadecimal: 0x200 is 512, but 200 is decimal 200.
      value = text.startsWith("0x", Qt::CaseInsensitive) ? double(text.mid(2).toULongLong(&ok, 16))
                                                          : double(text.toLongLong(&ok));
      break;
  }
  // A NaN must stop here, because it is neither below the low bound nor above the high one and
  // would pass SetWallCell's check.
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QIcon Swatch(QColor colour) {
  QPixmap square(12, 12);
  square.fill(colour);
  return QIcon(square);
}

// The surface column's editor: the listed surfaces by name and colour, any text typed.
class SurfaceDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Otherwise Enter would add the typed text to the box's own list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    box->setToolTip(kColumns[kSurface].tip);
    for (const std::int32_t s : kListed) {
      // Only the surface is set, so the swatch shows the colour for a default Zero1; a row's own
      // swatch uses that wall's Zero1.
      LayoutWall wall;
      wall.Surface = s;
      box->addItem(Swatch(BandColour(wall)), SurfaceLabel(s));
    }
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
    // A surface picked from the list is taken at once, and so is any text on Enter (which the
    // box's own line keeps from the view when it matches no entry). Both may come from one key.
    auto* self = const_cast<SurfaceDelegate*>(this);
    // The commit comes before the close, since the view reads the text from the box through
    // setModelData. The mark sits on the box, so each new editor starts without it.
    const auto take = [self, box] {
      if (box->property("taken").toBool()) return;
      box->setProperty("taken", true);
      emit self->commitData(box);
      emit self->closeEditor(box);
    };
    // The box emits this only for a person's choice, so setCurrentIndex in setEditorData commits
    // nothing.
    connect(box, &QComboBox::activated, self, take);
    connect(box->lineEdit(), &QLineEdit::returnPressed, self, take);
    return box;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* box = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    const int at = box->findText(text);
    if (at >= 0) box->setCurrentIndex(at);
    // Needed for unlisted surfaces too: without it the box would show its first entry, and leaving
    // the cell could store that.
    box->setEditText(text);
  }

  // Wide enough for the names, over the next column if need be.
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
    QRect cell = option.rect;
    cell.setWidth(std::max(cell.width(), editor->sizeHint().width()));
    editor->setGeometry(cell);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText().trimmed(), Qt::EditRole);
  }
};

}  // namespace

QString SurfaceLabel(std::int32_t surface) { return QString::fromStdString(tracktext::SurfaceWord(surface)); }

const std::vector<std::int32_t>& ListedSurfaces() { return kListed; }

QColor BandColour(const LayoutWall& wall) {
  kurvex::Wall w;
  w.Surface = wall.Surface;
  w.Zero1 = wall.Zero1;
  // The colour's 32 bits are taken as ARGB, with the top byte kept as alpha.
  return QColor::fromRgba(QRgb(std::uint32_t(kurvex::SurfaceColour(w))));
}

QString WallCellText(const LayoutWall& wall, int column) {
  const Column& c = kColumns[std::size_t(column)];
  const std::int32_t word = wall.*c.word;
  switch (c.kind) {
    case Kind::metres: return QString::number(kurvex::gtk::WordToMetres(word), 'f', 3);
    case Kind::surface: return SurfaceLabel(word);
    case Kind::whole: return QString::number(word);
    // Printed unsigned, so the word -1 shows as 0xFFFFFFFF and 512 as 0x200.
    case Kind::flags: return word == 0 ? "0" : "0x" + QString::number(std::uint32_t(word), 16).toUpper();
  }
  return {};
}

// On refusal the wall is unchanged and `why`, which must not be null, gets the message; on success
// `why` is left alone. The column must be from 0 to kWallColumns - 1, as it is not checked.
bool SetWallCell(LayoutWall& wall, int column, const QString& text, QString* why) {
  const Column& c = kColumns[std::size_t(column)];
  const std::optional<double> value = ValueOf(c, text.trimmed());
  if (!value || *value < c.low || *value > c.high) {
    *why = QString("%1: '%2' is not %3.").arg(c.title, text, Accepts(c));
    return false;
  }
  // A metre value becomes the word the text form's reader gives the same digits, so that the text
  // written gives them back; a flag word above 0x7FFFFFFF is the same 32 bits as a negative word.
  wall.*c.word = c.kind == Kind::metres ? tracktext::WordOf(*value, tracktext::Unit::kMetres)
                                        : std::int32_t(std::uint32_t(std::int64_t(*value)));
  return true;
}

// Gives the member rather than a value, for use as wall.*WallColumnWord(column).
std::int32_t LayoutWall::*WallColumnWord(int column) { return kColumns[std::size_t(column)].word; }

QString WallColumnName(int column) {
  QString title = kColumns[std::size_t(column)].title;
  return title.endsWith(" (m)") ? title.chopped(4) : title;
}

void SetUpWallTable(QTableWidget* table) {
  table->setColumnCount(kWallColumns);
  for (int column = 0; column < kWallColumns; ++column) {
    auto* header = new QTableWidgetItem(kColumns[std::size_t(column)].title);
    header->setToolTip(kColumns[std::size_t(column)].tip);
    table->setHorizontalHeaderItem(column, header);
  }
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 8);
  table->verticalHeader()->setToolTip("The wall's place in its section from the right, as the findings give it");
  table->setToolTip("The walls of the selected section, from right to left; F2 or a double click edits a cell");
  // The table does not own a delegate set this way; as its parent it still deletes it.
  table->setItemDelegateForColumn(kSurface, new SurfaceDelegate(table));
}

// Replaces every item, and the table emits cellChanged for these as it does for typing, so a
// listener has to ignore the signal while this runs.
void ShowWalls(QTableWidget* table, const std::vector<LayoutWall>& walls) {
  table->setRowCount(int(walls.size()));
  for (int row = 0; row < int(walls.size()); ++row) {
    const LayoutWall& wall = walls[std::size_t(row)];
    table->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
    for (int column = 0; column < kWallColumns; ++column) {
      auto* item = new QTableWidgetItem(WallCellText(wall, column));
      item->setToolTip(kColumns[std::size_t(column)].tip);
      if (column == kSurface) {
        item->setData(Qt::DecorationRole, BandColour(wall));
        item->setToolTip(QString("%1: surface %2").arg(SurfaceLabel(wall.Surface)).arg(wall.Surface));
      }
      // The table takes ownership and deletes the item it replaces. The item is complete by now,
      // because changing it once in the table would signal again.
      table->setItem(row, column, item);
    }
  }
}

}  // namespace trazo
