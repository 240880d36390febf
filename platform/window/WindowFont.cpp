#include "platform/window/WindowFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include "platform/window/Window.h"

int32_t GetWindowFontHeight(const TWindow& window) {
  if (QWidget* w = window.GetWidget()) return QFontMetrics(w->font()).height();
  return qApp ? QFontMetrics(QApplication::font()).height() : 16;
}
