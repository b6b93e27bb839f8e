#pragma once
// trazo's Help menu: the keys, made from the window's own menus so that they never disagree with
// them, a short guide, and what the program is.

#include <QDialog>
#include <QString>

class QMenuBar;
class QTextBrowser;

namespace trazo {

// Every menu entry with a shortcut, menu by menu, and the mouse's gestures (HTML).
QString KeysText(const QMenuBar* menus);
// How a track is edited, step by step (HTML).
QString GuideText();
// What trazo is, for Help > About.
QString AboutText();

// A window beside the editor that shows one of the texts; it does not stop the person working.
class HelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit HelpWindow(QWidget* parent);
  void showText(const QString& title, const QString& html);
  QTextBrowser* browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

}  // namespace trazo
