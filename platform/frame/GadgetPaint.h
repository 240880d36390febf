#pragma once
// Painting helpers of the bars and gadgets (layer internals).
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>

#include "platform/window/SysColors.h"

inline QFont GadgetFont(int points) {
  QFont f;
  f.setPointSize(points > 0 ? points : 10);
  return f;
}

inline QColor SysQColor(int index) {
  COLORREF c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A one-pixel 3-d edge just inside r (r's right and bottom lines included).
inline void DrawEdge3D(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  p.setPen(bottomRight);
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}
