/*
 * Builds the help texts and the window that shows them. KeysText walks the menu bar, MenuRows
 * collects the entries that have a shortcut, going down into submenus, and Row makes a table row
 * of each; the mouse gestures and list keys follow as fixed text. GuideText and AboutText return
 * constant text. HelpWindow keeps one browser and replaces its content at each showText.
 */
#include "layout_editor/ui/help.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace trazo {
namespace {

// Both parts are escaped here, so callers pass plain text: a key such as < is shown as typed and
// not read as the start of a tag.
QString Row(const QString& keys, const QString& what) {
  return QString("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(keys.toHtmlEscaped(), what.toHtmlEscaped());
}

// The text is taken by value because remove() changes it in place: "&Save As..." gives "Save As".
QString Plain(QString text) { return text.remove('&').remove("..."); }

// The rows of one menu and its submenus.
QString MenuRows(const QMenu* menu) {
  // A submenu's rows go in at its place without a heading, so they read as part of the top menu.
  // The result is empty when no entry has keys, which KeysText relies on to leave out the whole
  // menu.
  QString rows;
  for (const QAction* a : menu->actions()) {
    if (a->menu() != nullptr) {
      rows += MenuRows(a->menu());
    } else if (!a->shortcut().isEmpty()) {
      // An entry whose text changes (Undo Add wall) says in its status tip what it does.
      rows += Row(a->shortcut().toString(QKeySequence::NativeText), a->statusTip().isEmpty() ? Plain(a->text()) : a->statusTip());
    }
  }
  return rows;
}

}  // namespace

QString KeysText(const QMenuBar* menus) {
  QString html = "<h3>Keys</h3><table cellspacing=\"4\">";
  for (const QAction* a : menus->actions()) {
    if (a->menu() == nullptr) continue;
    const QString rows = MenuRows(a->menu());
    // rows is finished HTML from Row and must not be escaped again.
    if (!rows.isEmpty()) html += "<tr><td colspan=\"2\"><i>" + Plain(a->text()) + "</i></td></tr>" + rows;
  }
  // From here on the rows are typed by hand and not read from actions, so a gesture or key that
  // changes in the plan, the list or the walls table has to be changed here too.
  html += "<tr><td colspan=\"2\"><i>Plan</i></td></tr>";
  html += Row("Wheel", "zoom about the pointer");
  html += Row("Drag", "move the plan");
  html += Row("Click", "select the section under the pointer");
  html += Row("Shift+click, Ctrl+click", "extend the run to the section, add or remove the section");
  html += Row("Shift+drag", "add the sections in the box");
  html += Row("Drag the orange handle", "change the current straight's length or corner's arc");
  html += Row("Right click", "the edits of the section under the pointer");
  html += "<tr><td colspan=\"2\"><i>Lists and tables</i></td></tr>";
  html += Row("Shift+click, Ctrl+click", "select a run of sections, add or remove one, in the Sections list");
  html += Row("Delete", "delete the selected sections; in the walls table, the current wall");
  html += Row("F2, double click", "edit a cell of the walls table; Enter takes the value, Esc leaves it");
  return html + "</table>";
}

// The adjacent literals join into one string with nothing between them, so a piece that ends in
// mid-sentence needs its trailing space. Menu and panel names are written out here and do not
// follow a renamed entry.
QString GuideText() {
  return "<h3>Editing a track's layout</h3><ol>"
         "<li><b>Open</b> a track: its text form (.toml) or its .GTK, enciphered with the key in "
         "TRACK_CIPHER_KEY. File &gt; Open Recent lists the last tracks; File &gt; New starts from a small "
         "closed oval.</li>"
         "<li><b>Pick sections</b> in the Sections list or click them in the plan (Ctrl adds one, Shift a "
         "run). The Section panel says which sections an edit applies to and shows the current one's "
         "length or radius and arc; the Walls panel its walls. An edit changes only the value edited, in "
         "each selected section.</li>"
         "<li><b>Shape the track</b>: type a length, radius or arc, or drag the orange handle at the section's "
         "end; the sections after it follow. Insert, split and delete sections from the toolbar, the Edit "
         "menu or the right-click menu of the plan and the list.</li>"
         "<li><b>Walls</b> run from right to left: each row is a line across the track and the band to its "
         "left, painted in its surface's colour. The first band and the last-but-one must be walls (surface "
         "2048 and above, with a height), and the last line must be <i>closing</i>. A change applies to every "
         "selected section.</li>"
         "<li><b>Close the loop</b>: select the two sections that may change (or one, and pick the other), "
         "then Edit &gt; Close the loop. The status bar shows the gap that is left.</li>"
         "<li><b>Findings</b> lists what the compile would refuse (errors) or what looks wrong (warnings); "
         "click one to go to its place.</li>"
         "<li><b>Save</b> writes the form the file's name asks for, and into a text form only the values "
         "that changed: its comments and spelling stay. A * in the title marks unsaved work, and every edit "
         "can be undone.</li>"
         "<li><b>File &gt; Show traced line</b> draws a real circuit's centre line (the line trackscope fit "
         "made the track from) in magenta over the plan.</li></ol>";
}

// Plain text, unlike the other two: the blank line is made of newline characters, which HTML would
// fold into a single space.
QString AboutText() {
  return "trazo, the layout editor of the track tool-chain.\n\n"
         "It edits a track's sections and walls in its text form (.toml) or its .GTK, draws the track from "
         "above in its surface colours and lists what the compiler would find wrong with it.";
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("help");
  browser_ = new QTextBrowser(this);
  // Built with the dialog as its parent, the layout installs itself there, so the browser fills
  // the window and follows its size.
  auto* column = new QVBoxLayout(this);
  column->addWidget(browser_);
  resize(560, 520);
}

void HelpWindow::showText(const QString& title, const QString& html) {
  setWindowTitle(title + " - trazo");
  browser_->setHtml(html);
  // show() returns at once, where exec() would block the editor. If the window is already open,
  // show() changes nothing, and the two calls after it ask for it to come to the front with the
  // new text.
  show();
  raise();
  activateWindow();
}

}  // namespace trazo
