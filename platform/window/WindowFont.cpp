/*
 * Keeps the font a window draws its text with and measures that font's height, falling back from
 * the window's font to the system font, then to Qt's own metrics. The handle is stored as given
 * and never freed here.
 */
#include "platform/window/WindowFont.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include "platform/gdi/MemoryDC.h"
#include "platform/window/WindowImpl.h"

void TWindow::SetWindowFont(HFONT font, bool redraw) {
  d_->font = font;
  if (redraw) Invalidate(true);
}

HFONT TWindow::GetWindowFont() const {
  return d_->font;
}

int32_t GetWindowFontHeight(const TWindow& window) {
  HFONT font = window.GetWindowFont();
  if (!font || GetObjectType(font) != OBJ_FONT) font = GetStockObject(SYSTEM_FONT);
  TMemoryDC dc;
  dc.SelectObject(font);
  TEXTMETRIC tm;
  if (dc.GetTextMetrics(tm) && tm.tmHeight > 0) return tm.tmHeight;
  // a context that cannot measure: the height Qt gives the widget's font
  if (QWidget* w = window.GetWidget()) return QFontMetrics(w->font()).height();
  return qApp ? QFontMetrics(QApplication::font()).height() : 16;
}
