/*
 * Creates labels and buttons at fixed rectangles as children of the given parent, which deletes
 * them, and supplies the window font and centring.
 */
#include "line_editor/ui/controls.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace sulcor {
namespace {

constexpr double kSmallestPoints = 6;

void ShrinkFontToFit(QLabel* label) {
  QFont font = label->font();
  // Goes down in quarter points and stops at the smallest size even if the text is still too wide.
  // A font set in pixels reports -1 points and is left alone.
  while (label->sizeHint().width() > label->width() && font.pointSizeF() - 0.25 >= kSmallestPoints) {
    font.setPointSizeF(font.pointSizeF() - 0.25);
    label->setFont(font);
  }
}

}  // namespace

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, QRect at, const LabelStyle& style) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(at);
  label->setAlignment(style.alignment);
  if (style.bordered) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  if (style.font != nullptr) label->setFont(*style.font);
  // Must come last, since the geometry, frame and font set above decide whether the text fits.
  ShrinkFontToFit(label);
  return label;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& text, QRect at) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(at);
  return button;
}

QFont WindowFont(double points, bool bold) {
  QFont font;
  font.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans Condensed"});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void CentreOnScreen(QWidget* window) {
  // Shifts the present position by the distance between the two centres; without a screen the
  // window stays put.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->frameGeometry().center() + window->pos());
}

}  // namespace sulcor
