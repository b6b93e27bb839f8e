/*
 * Keeps a value between two ends of either order in step with a Qt bar that counts up from 0. User
 * moves arrive through valueChanged and are translated into value_; setters change the fields
 * first and then push them to the bar through sync.
 */
#include "scroll_bar.h"

#include <QScrollBar>
#include <algorithm>
#include <cstdlib>

namespace elevo {

ScrollBar::ScrollBar(QScrollBar* bar, int min, int max, int value)
    : QObject(bar), bar_(bar), min_(min), max_(max), value_(0) {
  value_ = clamp(value);
  sync();
  connect(bar_, &QScrollBar::valueChanged, this, [this](int position) {
    if (syncing_) return;
    const int v = fromPosition(position);
    if (v == value_) return;
    value_ = v;
    emit changed();
  });
}

int ScrollBar::clamp(int value) const {
  return std::clamp(value, std::min(min_, max_), std::max(min_, max_));
}

// Position is the distance from Min: with Min 5 and Max 0, value 2 sits at position 3.
int ScrollBar::toPosition(int value) const { return max_ >= min_ ? value - min_ : min_ - value; }

int ScrollBar::fromPosition(int position) const { return max_ >= min_ ? min_ + position : min_ - position; }

// Puts the Qt bar in step with our properties without echoing its change signal back.
void ScrollBar::sync() {
  // setRange alone can move the bar and fire valueChanged; unguarded, the handler would overwrite
  // value_ before setValue uses it.
  syncing_ = true;
  bar_->setRange(0, std::abs(max_ - min_));
  bar_->setSingleStep(std::max(small_, 1));
  bar_->setPageStep(std::max(large_, 1));
  bar_->setValue(toPosition(value_));
  syncing_ = false;
}

void ScrollBar::setMin(int min) {
  min_ = min;
  setValue(value_);
}

void ScrollBar::setMax(int max) {
  max_ = max;
  setValue(value_);
}

void ScrollBar::setValue(int value) {
  const int v = clamp(value);
  const bool change = v != value_;
  value_ = v;
  sync();
  if (change) emit changed();
}

void ScrollBar::setSmallChange(int step) {
  small_ = step;
  sync();
}

void ScrollBar::setLargeChange(int step) {
  large_ = step;
  sync();
}

}  // namespace elevo
