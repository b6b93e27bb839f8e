/*
 * Plots road height against distance along the lap and lets the pointer read or pick a place
 * there. setTrack() fixes the height range and, when the number of traces changes, rebuilds the
 * menu, whose ticks are the sole record of which traces are drawn. screenOf() and lonOf() convert
 * between track and pixels for the curves, grid, sections and pointer alike. Painting samples the
 * track afresh each time, so a change of state just needs update(). Mouse moves store a readout,
 * which the next paint shows.
 */
#include "layout_editor/ui/profile_strip.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace trazo {
namespace {

// Room for the height labels and the button (left), the slopes (top), the section numbers
// (bottom).
constexpr double kLeft = 60, kRight = 8, kTop = 18, kBottom = 16;
// Also keeps the range above zero for a flat track, since screenOf() divides by it.
constexpr double kLeastSpan = 1;  // metres of height shown however flat the track
constexpr double kMinLabelGap = 24;  // pixels between section numbers
const QColor kBackground(0xFB, 0xFB, 0xF7);
const QColor kGrid(0xDD, 0xDD, 0xD5);
const QColor kBoundary(0xB0, 0xB0, 0xA8);
const QColor kText(0x30, 0x30, 0x30);
const QColor kTraceColours[] = {QColor(0x1F, 0x77, 0xB4), QColor(0xD6, 0x27, 0x28), QColor(0x2C, 0xA0, 0x2C),
                                QColor(0x94, 0x67, 0xBD), QColor(0xFF, 0x7F, 0x0E), QColor(0x17, 0xBE, 0xCF),
                                QColor(0x8C, 0x56, 0x4B), QColor(0xE3, 0x77, 0xC2)};

// A round step for lines `most` metres apart at most: 1, 2 or 5 times a power of ten.
double RoundStep(double most) {
  // For a limit of 30 the power is 10; 50 is too much and 20 fits, so the step is 20. Trying 5
  // before 2 finds the largest step that fits, and the power itself is the fallback.
  const double power = std::pow(10.0, std::floor(std::log10(most)));
  for (const double step : {5.0, 2.0}) {
    if (step * power <= most) return step * power;
  }
  return power;
}

}  // namespace

ProfileStrip::ProfileStrip(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(110);
  setMouseTracking(true);
  traces_button_ = new QToolButton(this);
  traces_button_->setText("Traces");
  traces_button_->setToolTip("The traces whose heights are drawn beside the centre line");
  traces_button_->setPopupMode(QToolButton::InstantPopup);
  traces_button_->setGeometry(2, 2, int(kLeft) - 4, 20);
  traces_menu_ = new QMenu(traces_button_);
  traces_button_->setMenu(traces_menu_);
}

void ProfileStrip::setTrack(std::shared_ptr<const kurvex::TrackDescription> track) {
  // No track counts as -1, which differs from any real count, so the first track fills the menu.
  const int traces_before = track_ ? track_->TraceCount() : -1;
  track_ = std::move(track);
  HeightRange range = track_ ? HeightsOf(*track_) : HeightRange{};
  const double middle = (range.low + range.high) / 2;
  // The margin is a tenth of the span, half of it at either end. Heights from 10 to 30 have middle
  // 20 and half 11, so 9 to 31 is shown; a flat track gets 0.55 m either way.
  const double half = std::max(range.high - range.low, kLeastSpan) / 2 * 1.1;
  shown_range_ = {middle - half, middle + half};
  // With the same number of traces the menu is left alone, so the person's ticks survive an edit
  // of the track.
  if (!track_ || track_->TraceCount() != traces_before) {
    fillTraceMenu();
    const int count = track_ ? track_->TraceCount() : 0;
    setShownTraces(count >= 2 ? std::vector<int>{0, count - 1} : std::vector<int>{});
  }
  update();
}

void ProfileStrip::setSelection(const PlanSelection& selection) {
  selection_ = selection;
  update();
}

// Actions are added in trace order, and setShownTraces() and shownTraces() take an action's
// position as its trace index. Nothing else may be put in this menu without changing them.
void ProfileStrip::fillTraceMenu() {
  traces_menu_->clear();
  const int count = track_ ? track_->TraceCount() : 0;
  for (int t = 0; t < count; ++t) {
    QPixmap swatch(12, 12);
    swatch.fill(traceColour(t));
    QAction* a = traces_menu_->addAction(QIcon(swatch), QString("Trace %1 (%2 m)").arg(t).arg(track_->Traces[std::size_t(t)], 0, 'f', 2));
    a->setCheckable(true);
    connect(a, &QAction::toggled, this, [this] { update(); });
  }
}

void ProfileStrip::setShownTraces(const std::vector<int>& traces) {
  const QList<QAction*> actions = traces_menu_->actions();
  // Walks the actions rather than the given list, so traces not named are unticked and indices
  // with no action have no effect.
  for (int t = 0; t < int(actions.size()); ++t) {
    actions[t]->setChecked(std::find(traces.begin(), traces.end(), t) != traces.end());
  }
  update();
}

std::vector<int> ProfileStrip::shownTraces() const {
  std::vector<int> shown;
  const QList<QAction*> actions = traces_menu_->actions();
  for (int t = 0; t < int(actions.size()); ++t) {
    if (actions[t]->isChecked()) shown.push_back(t);
  }
  return shown;
}

// The colours repeat when they run out: with eight of them, trace 8 looks like trace 0.
QColor ProfileStrip::traceColour(int trace) { return kTraceColours[std::size_t(trace) % std::size(kTraceColours)]; }

QColor ProfileStrip::centreColour() { return Qt::black; }

// The floor of 1 pixel keeps lonOf() from dividing by zero when the widget is smaller than its
// margins.
QRectF ProfileStrip::plotArea() const {
  return QRectF(kLeft, kTop, std::max(1.0, width() - kLeft - kRight), std::max(1.0, height() - kTop - kBottom));
}

double ProfileStrip::lapLength() const {
  return track_ && !track_->sections.empty() ? track_->sections.back().end : 0;
}

// In a 600 by 170 widget the plot is 532 by 136 with its bottom at 154. Halfway round the lap is x
// = 60 + 266 = 326, and height 20 in a range of 9 to 31 is y = 154 - 68 = 86. With no lap length
// everything falls on the left edge.
QPointF ProfileStrip::screenOf(double lon, double z) const {
  const QRectF plot = plotArea();
  const double lap = lapLength();
  const double x = plot.left() + (lap > 0 ? lon / lap : 0) * plot.width();
  const double y = plot.bottom() - (z - shown_range_.low) / (shown_range_.high - shown_range_.low) * plot.height();
  return {x, y};
}

// The inverse of the x in screenOf(). It is not clamped, so a column left of the plot gives a
// negative distance.
double ProfileStrip::lonOf(double x) const {
  const QRectF plot = plotArea();
  return (x - plot.left()) / plot.width() * lapLength();
}

QPolygonF ProfileStrip::curve(double lat) const {
  QPolygonF points;
  const QRectF plot = plotArea();
  const int last = int(std::floor(plot.right()));
  // Rounding inwards keeps the sampled columns within the plot, and so the distances within the
  // lap.
  for (int x = int(std::ceil(plot.left())); x <= last; ++x) {
    const std::optional<TrackPlace> place = PlaceAtLon(*track_, lonOf(x), lat);
    // Columns without a place are left out, and the polyline then runs straight across the gap.
    // The caller must have checked track_.
    if (place) points << screenOf(place->lon, SurfaceHeightAt(*track_, *place));
  }
  return points;
}

void ProfileStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  // The helpers below use track_ without testing it, so this check has to come first.
  if (!track_ || lapLength() <= 0 || track_->TraceCount() < 1) return;
  paintGrid(painter);
  paintSections(painter);
  painter.setRenderHint(QPainter::Antialiasing);
  // Keeps the curves off the labels around the plot; it is lifted again before the pointer's note
  // is drawn.
  painter.setClipRect(plotArea());
  painter.setBrush(Qt::NoBrush);
  for (int t : shownTraces()) {
    painter.setPen(QPen(traceColour(t), 2));
    painter.drawPolyline(curve(track_->Traces[std::size_t(t)]));
  }
  // Drawn after the traces, so the centre line stays visible where they coincide.
  painter.setPen(QPen(centreColour(), 2));
  painter.drawPolyline(curve(0));
  painter.setClipping(false);
  paintPointer(painter);
}

void ProfileStrip::paintGrid(QPainter& painter) const {
  const QRectF plot = plotArea();
  const double span = shown_range_.high - shown_range_.low;
  // Aims at lines no closer than about 28 pixels. A plot 136 high has room for 4 steps; a span of
  // 22 gives at most 5.5, rounded down to 5, so heights 9 to 31 get lines at 10, 15, 20, 25 and
  // 30.
  const double step = RoundStep(span / std::max(1.0, std::floor(plot.height() / 28)));
  painter.setFont(font());
  for (double z = std::ceil(shown_range_.low / step) * step; z <= shown_range_.high; z += step) {
    const double y = screenOf(0, z).y();
    painter.setPen(kGrid);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    if (y < 26) continue;  // under the button
    painter.setPen(kText);
    // Repeated addition can leave a tiny remainder where zero is meant, so anything nearer zero
    // than half a step is labelled as 0.
    painter.drawText(QRectF(0, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString("%1 m").arg(std::fabs(z) < step / 2 ? 0.0 : z));
  }
}

void ProfileStrip::paintSections(QPainter& painter) const {
  const QRectF plot = plotArea();
  const auto x_of = [this](double lon) { return screenOf(lon, 0).x(); };
  const int count = track_->SectionCount();
  for (const int selected : selection_.sections) {
    if (selected < 0 || selected >= count) continue;
    const double left = x_of(track_->sections[std::size_t(selected)].start);
    const double right = x_of(track_->sections[std::size_t(selected)].end);
    // Filled before the boundaries and numbers so they stay on top, and at least a pixel wide so a
    // very short section still shows.
    painter.fillRect(QRectF(left, plot.top(), std::max(1.0, right - left), plot.height()), kSelectionTint);
  }
  const QFontMetricsF metrics(font());
  double last_label = -1e9;
  for (const kurvex::Section& s : track_->sections) {
    const double left = x_of(s.start), right = x_of(s.end);
    painter.setPen(kBoundary);
    painter.drawLine(QPointF(left, plot.top()), QPointF(left, plot.bottom()));
    painter.setPen(kText);
    const double middle = (left + right) / 2;
    // Measured from the last number drawn, not from the previous section. With middles at 5, 15,
    // 25 and 35, the numbers appear at 5 and 35.
    if (middle - last_label >= kMinLabelGap) {
      painter.drawText(QRectF(middle - 20, plot.bottom(), 40, kBottom), Qt::AlignCenter, QString::number(s.index));
      last_label = middle;
    }
    // Height at the section's end less that at its start, both on the centre line. A rise of 3 m
    // over 60 m is 5 percent; a section without length counts as level.
    const double rise = SurfaceHeightAt(*track_, {s.index, 1, s.end, 0}) - SurfaceHeightAt(*track_, {s.index, 0, s.start, 0});
    const QString slope = GradeText(s.length > 0 ? 100 * rise / s.length : 0);
    if (metrics.horizontalAdvance(slope) + 4 <= right - left) {
      painter.drawText(QRectF(left, 0, right - left, kTop), Qt::AlignCenter, slope);
    }
  }
}

void ProfileStrip::paintPointer(QPainter& painter) const {
  if (readout_.isEmpty()) return;
  const QRectF plot = plotArea();
  painter.setPen(QPen(kText, 1, Qt::DashLine));
  painter.drawLine(QPointF(pointer_x_, plot.top()), QPointF(pointer_x_, plot.bottom()));
  const QRectF text = painter.fontMetrics().boundingRect(readout_).toRectF().adjusted(-5, -3, 5, 3);
  // Beside the pointer on the side with room, and inside the plot.
  const double beside = pointer_x_ + 8 + text.width() <= plot.right() ? pointer_x_ + 8 : pointer_x_ - 8 - text.width();
  // The left limit is applied last, so in a plot narrower than the note it is the start of the
  // text that stays in view.
  const double x = std::max(plot.left(), std::min(beside, plot.right() - text.width()));
  PaintNote(painter, QRectF(QPointF(x, plot.top() + 2), text.size()), readout_);
}

void ProfileStrip::mouseMoveEvent(QMouseEvent* event) {
  // Cleared first, so a move to where there is no place removes the old note.
  readout_.clear();
  pointer_x_ = event->position().x();
  const std::optional<TrackPlace> place =
      track_ && plotArea().contains(event->position()) ? PlaceAtLon(*track_, lonOf(pointer_x_), 0) : std::nullopt;
  if (place) {
    readout_ = QString("%1 m, section %2: height %3 m, slope %4")
                   .arg(place->lon, 0, 'f', 1)
                   .arg(place->section)
                   .arg(SurfaceHeightAt(*track_, *place), 0, 'f', 2)
                   .arg(GradeText(GradeAt(*track_, *place)));
  }
  update();
}

void ProfileStrip::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !track_) return;
  // Just the column counts: a click on the slopes or section numbers selects as one on the curve
  // does.
  const std::optional<TrackPlace> place = PlaceAtLon(*track_, lonOf(event->position().x()), 0);
  if (place) emit sectionClicked(place->section);
}

void ProfileStrip::leaveEvent(QEvent*) {
  readout_.clear();
  update();
}

}  // namespace trazo
