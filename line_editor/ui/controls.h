#pragma once
// Placing the controls of the editor's windows at their designed positions.

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace sulcor {

struct LabelStyle {
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  bool bordered = false;
  const QFont* font = nullptr;  // the parent's font when null
};

// Adds a label at `at`. The layouts were designed for a narrow font, so where the font in use is
// too wide for the text it is made smaller until the text fits.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, QRect at, const LabelStyle& style = {});
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text, QRect at);

// The windows are laid out for Arial; where it is missing, a font of about its width.
QFont WindowFont(double points, bool bold = true);

// Moves a top-level window so that its frame is centred on the screen.
void CentreOnScreen(QWidget* window);

}  // namespace sulcor
