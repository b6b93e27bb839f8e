#pragma once
// The start window: the user chooses whether to open an LP file or its text form.

#include <QImage>

#include "line_editor/ui/line_canvas.h"

class QPushButton;

namespace sulcor {

class TypeOfInputForm : public LineCanvas {
  Q_OBJECT
 public:
  explicit TypeOfInputForm(QWidget* parent = nullptr);

 signals:
  // input_kind is 1 for an LP file ("Command1"), 2 for a text file ("Command2").
  void inputChosen(int input_kind);
};

// The picture behind the start window's title: a stretch of road with a racing line through it,
// drawn by the program itself.
QImage MakeBackgroundPicture(QSize size);

}  // namespace sulcor
