/*
 * Holds the text of a pane, derives the pane's size from a character count and paints the text
 * inside its border. The clock is the same pane with its text renewed by IdleAction(), through
 * SetText().
 */
#include "platform/frame/TextGadget.h"

#include <QPainter>
#include <ctime>

#include "platform/frame/GadgetPaint.h"
#include "platform/frame/GadgetWindow.h"
#include "platform/window/WindowImpl.h"

namespace {
constexpr int kTextMargin = 2;  // pixels between border and text, each side
}

TTextGadget::TTextGadget(int id, TBorderStyle style, TAlign align, unsigned numChars, const char* text)
    : TGadget(id, style), align_(align), numChars_(numChars), text_(text ? text : "") {}

void TTextGadget::SetText(const char* text) {
  std::string t = text ? text : "";
  // The clock calls this on every idle pass; without the comparison each pass would cause a
  // repaint.
  if (t == text_) return;
  text_ = std::move(t);
  Invalidate();
}

// For 10 characters of average width 7, charW is 7 * 13 / 10 = 9 and the text gets 90 pixels, plus
// border and margin on both sides. The fixed 7 and 15 serve a gadget not yet in a window.
void TTextGadget::GetDesiredSize(TSize& size) {
  TGadgetWindow* w = GetGadgetWindow();
  // proportional fonts run wider than their average character in real words
  int charW = (w ? w->GetAverageCharWidth() : 7) * 13 / 10;
  int lineH = w ? w->GetFontHeight() : 15;
  int edge = 2 * (BorderWidth() + kTextMargin);
  size = TSize(int(numChars_) * charW + edge, lineH + edge);
}

void TTextGadget::Paint(QPainter& p) {
  PaintBorder(p);
  TRect in = InnerRect().InflatedBy(-kTextMargin, 0);
  COLORREF c = GetSysColor(COLOR_BTNTEXT);
  p.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  int flags = Qt::AlignVCenter | Qt::TextSingleLine |
              (align_ == Left    ? Qt::AlignLeft
               : align_ == Right ? Qt::AlignRight
                                 : Qt::AlignHCenter);
  QRect r(in.left, in.top, in.Width(), in.Height());
  // Text too long for the pane is cut off here instead of running over the border.
  p.setClipRect(r);
  p.drawText(r, flags, FromBytes(text_));
}

TTimeGadget::TTimeGadget(int id, TBorderStyle style, TAlign align, unsigned numChars)
    : TTextGadget(id, style, align, numChars) {}

void TTimeGadget::IdleAction() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%X", &local);
  SetText(text);
}
