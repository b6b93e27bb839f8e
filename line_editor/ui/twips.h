#pragma once
// Window layouts are designed in twips; the screen has 15 twips per pixel.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace sulcor {

constexpr int kTwipsPerPixel = 15;

constexpr int Px(int twips) { return twips / kTwipsPerPixel; }
inline QPoint TwipPoint(int x, int y) { return {Px(x), Px(y)}; }
inline QSize TwipSize(int width, int height) { return {Px(width), Px(height)}; }
inline QRect TwipRect(int x, int y, int width, int height) { return {TwipPoint(x, y), TwipSize(width, height)}; }

}  // namespace sulcor
