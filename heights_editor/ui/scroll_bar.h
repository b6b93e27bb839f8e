#pragma once
// A scroll bar with the properties Min, Max, Value, SmallChange and LargeChange, where Min is the
// value at the left or top end and may be greater than Max (the bar then counts down towards its
// right or bottom end). QScrollBar always has its minimum at the left or top, so the adapter keeps
// the bar's own position in 0..|Max - Min| and translates.

#include <QObject>

class QScrollBar;

namespace elevo {

class ScrollBar : public QObject {
  Q_OBJECT
 public:
  // Adopts bar (owned by its parent widget); starts with the given Min, Max and Value.
  ScrollBar(QScrollBar* bar, int min, int max, int value = 0);

  int min() const { return min_; }
  int max() const { return max_; }
  int value() const { return value_; }
  int smallChange() const { return small_; }
  int largeChange() const { return large_; }

  // Each setter keeps Value between Min and Max, as the bar does for the user.
  void setMin(int min);
  void setMax(int max);
  void setValue(int value);
  void setSmallChange(int step);
  void setLargeChange(int step);

  // The value clamped into the bar's range, whichever of Min and Max is larger.
  int clamp(int value) const;

  QScrollBar* widget() const { return bar_; }

 signals:
  // Emitted whenever Value changes, by the user or by a setter.
  void changed();

 private:
  int toPosition(int value) const;
  int fromPosition(int position) const;
  void sync();

  QScrollBar* bar_;
  int min_;
  int max_;
  int value_;
  int small_ = 1;
  int large_ = 1;
  bool syncing_ = false;
};

}  // namespace elevo
