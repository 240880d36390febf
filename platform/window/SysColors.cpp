/*
 * Answers colour and size queries from fixed classic values, asking Qt only for the primary
 * screen.
 */
#include "platform/window/SysColors.h"

#include <QGuiApplication>
#include <QScreen>

COLORREF GetSysColor(int index) {
  // The position in the table is the COLOR_ index, so the order must match the header: entry 15,
  // COLOR_BTNFACE, is the grey 192, 192, 192, and entry 24 is the last.
  static const COLORREF kClassic[] = {
      RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
      RGB(192, 192, 192), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
      RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225),
  };
  if (index < 0 || size_t(index) >= std::size(kClassic)) return RGB(0, 0, 0);
  return kClassic[index];
}

int GetSystemMetrics(int index) {
  // The border sizes come first because they need no screen; the metrics after the switch give 0
  // until there is one.
  switch (index) {
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    default:
      break;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  if (index == SM_CXSCREEN) return screen->geometry().width();
  if (index == SM_CYSCREEN) return screen->geometry().height();
  if (index == SM_CYCAPTION) return 19;
  return 0;
}
