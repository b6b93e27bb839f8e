#pragma once
// A drawing surface that keeps what was drawn on it in an image (like a picture box with a
// persistent backing image) and reports mouse events in twips (15 per pixel).

#include <QImage>
#include <QWidget>

namespace elevo {

inline constexpr double kTwipsPerPixel = 15.0;

class Canvas : public QWidget {
  Q_OBJECT
 public:
  explicit Canvas(QWidget* parent = nullptr);

  // The drawn picture; its size follows the widget's.
  QImage& image() { return image_; }
  const QImage& image() const { return image_; }
  double widthTwips() const { return width() * kTwipsPerPixel; }
  double heightTwips() const { return height() * kTwipsPerPixel; }

 signals:
  // buttons: 1 left, 2 right, 4 middle (those held during a move); x, y in twips.
  void pressed(int button, double x, double y);
  void moved(int buttons, double x, double y);
  void released(int button, double x, double y);

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
};

}  // namespace elevo
