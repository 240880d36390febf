/*
 * Builds a gadget bar that begins with a stretching hint text, and on top of it a status bar with
 * a highlight line along its upper edge and an optional size grip. The grip is a child widget
 * created in SetupWindow(), so sizeGrip_ has to be set before that; PlaceGrip() finds it again by
 * its object name and WM_SIZE keeps it in the lower right corner.
 */
#include "platform/frame/StatusBar.h"

#include <QPainter>
#include <QSizeGrip>
#include <QWidget>

#include "platform/frame/GadgetPaint.h"

namespace {
constexpr int kGripSize = 14;
}

TMessageBar::TMessageBar(TWindow* parent, int fontPoints)
    : TGadgetWindow(parent, Horizontal, fontPoints),
      hint_(new TTextGadget(IDG_MESSAGE, TGadget::Recessed, TTextGadget::Left, 10)) {
  hint_->WideAsPossible = true;
  Insert(*hint_);
}

void TMessageBar::SetHintText(const char* text) {
  hint_->SetText(text);
}
const std::string& TMessageBar::GetHintText() const {
  return hint_->GetText();
}

TStatusBar::TStatusBar(TWindow* parent, TGadget::TBorderStyle borderStyle, unsigned, int fontPoints)
    : TMessageBar(parent, fontPoints) {
  hint_->SetBorderStyle(borderStyle);
  Spacing = 2;
  Attr.Id = IDW_STATUSBAR;
}

TRect TStatusBar::FrameInsets() const {
  // Leaves the top row to the highlight line and the right end to the grip.
  return TRect(0, 1, sizeGrip_ ? kGripSize : 0, 0);
}

void TStatusBar::PaintFrame(QPainter& p) {
  TGadgetWindow::PaintFrame(p);
  COLORREF c = GetSysColor(COLOR_BTNHIGHLIGHT);
  p.setPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  p.drawLine(0, 0, GetWidget()->width(), 0);
}

void TStatusBar::SetupWindow() {
  TMessageBar::SetupWindow();
  if (sizeGrip_) {
    auto* grip = new QSizeGrip(GetWidget());
    grip->setObjectName(QStringLiteral("sizeGrip"));
    grip->show();
    PlaceGrip();
  }
}

void TStatusBar::PlaceGrip() {
  QWidget* w = GetWidget();
  if (!w) return;
  // Finds nothing while no grip has been made, so a WM_SIZE before SetupWindow() does no harm.
  if (auto* grip = w->findChild<QSizeGrip*>(QStringLiteral("sizeGrip")))
    grip->setGeometry(w->width() - kGripSize, w->height() - kGripSize, kGripSize, kGripSize);
}

LRESULT TStatusBar::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  LRESULT r = TMessageBar::WindowProc(msg, w, l);
  if (msg == WM_SIZE) PlaceGrip();
  return r;
}
