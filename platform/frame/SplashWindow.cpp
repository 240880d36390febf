/*
 * Shows a bitmap in a topmost popup centred on the primary screen, with a status line and a gauge
 * painted over it if the style asks for them. SetText() and SetPercentDone() store their value and
 * request a repaint straight away, so a caller busy with loading need not wait for its message
 * loop. Timer ticks and left clicks both end in CloseWhenDone(), which does nothing until the
 * stored progress is above 94.
 */
#include "platform/frame/SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/gdi/DCPainter.h"
#include "platform/services/ResourceImages.h"
#include "platform/window/WindowImpl.h"

namespace {
constexpr UINT kTickId = 1;
}

DEFINE_RESPONSE_TABLE1(TSplashWindow, TWindow)
EV_WM_TIMER, EV_WM_LBUTTONDOWN, END_RESPONSE_TABLE;

TSplashWindow::TSplashWindow(int bitmapId, int width, int height, uint32_t style, UINT timeOutMs,
                             const char* title)
    : TWindow(nullptr, title),
      bitmapId_(bitmapId),
      width_(width),
      height_(height),
      style_(style),
      timeOut_(timeOutMs) {
  Attr.Style = WS_POPUP | WS_VISIBLE | (title && *title ? WS_CAPTION : 0);
  Attr.ExStyle = WS_EX_TOPMOST;
  // Comes before the size is copied to Attr and the position computed from it. If the bitmap can't
  // be loaded, the given width and height stay.
  if (style_ & ShrinkToFit) {
    QImage bmp = LoadBitmapImage(bitmapId_);
    if (!bmp.isNull()) width_ = bmp.width(), height_ = bmp.height();
  }
  Attr.W = width_;
  Attr.H = height_;
  QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
  Attr.X = screen.x() + (screen.width() - Attr.W) / 2;
  Attr.Y = screen.y() + (screen.height() - Attr.H) / 2;
  SetBkgndColor(RGB(192, 192, 192));
}

// The status line and the gauge lie over the bitmap's bottom band.
QRect TSplashWindow::TextRect() const {
  // With height_ 200 the text takes rows 158 to 177 and the gauge 178 to 191: they touch but do
  // not overlap.
  return QRect(8, height_ - 42, width_ - 16, TextHeight);
}
QRect TSplashWindow::GaugeRect() const {
  return QRect(8, height_ - 22, width_ - 16, GaugeHeight - 4);
}

void TSplashWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (QWidget* w = GetWidget()) w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  if (timeOut_) SetTimer(kTickId, timeOut_);
}

void TSplashWindow::SetText(const char* text) {
  text_ = text ? text : "";
  Refresh();
}

void TSplashWindow::SetPercentDone(int percent) {
  percent_ = std::clamp(percent, 0, 100);
  Refresh();
}

void TSplashWindow::Refresh() {
  // Before the window exists the values are only stored; the first Paint() picks them up.
  if (!HWindow) return;
  if (QWidget* w = GetWidget())
    w->raise();  // over the main window shown after it, without a window manager too
  Invalidate(true);
  UpdateWindow();
}

void TSplashWindow::CloseWhenDone() {
  if (percent_ > 94) Destroy();
}

void TSplashWindow::EvTimer(UINT id) {
  if (id == kTickId) CloseWhenDone();
}

void TSplashWindow::EvLButtonDown(UINT, const TPoint&) {
  CloseWhenDone();
}

void TSplashWindow::Paint(TDC& dc, bool, TRect&) {
  TDCPainter painter(dc);
  QPainter* p = painter.Get();
  if (!p) return;
  QImage bmp = LoadBitmapImage(bitmapId_);
  if (!bmp.isNull())
    p->drawImage(QRect(0, 0, width_, height_), bmp);
  else
    p->fillRect(0, 0, width_, height_, QColor(192, 192, 192));
  if (style_ & MakeStatic) {
    p->setPen(Qt::black);
    p->drawText(TextRect(), Qt::AlignVCenter | Qt::AlignHCenter, FromBytes(text_));
  }
  if (style_ & MakeGauge) {
    QRect frame = GaugeRect();
    p->fillRect(frame, Qt::white);
    p->setPen(QColor(128, 128, 128));
    p->drawRect(frame.adjusted(0, 0, -1, -1));
    // Measured inside the one-pixel frame: a gauge 200 wide at 50 percent fills 198 * 50 / 100 =
    // 99 pixels.
    int filled = (frame.width() - 2) * percent_ / 100;
    p->fillRect(frame.x() + 1, frame.y() + 1, filled, frame.height() - 2, QColor(0, 0, 128));
  }
}
