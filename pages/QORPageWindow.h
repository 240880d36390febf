#pragma once
// What the page's button and field windows share: their four percent constraints on the
// 1268 x 1014 page canvas, their attachment to the view's layout, their cursor styles and the page
// keys they pass on to the view.
#include <cstdint>
#include <string>

#include "pages/QORLayoutMetrics.h"
#include "platform/base/WinTypes.h"

class TWindow;
class QORLayoutWindow;
class QORCtrl;
class tav32App;

namespace QORPageWindow {

// Left, top, right and bottom as percentages of the parent's right and bottom edges, from a page
// rectangle (x, y, width, height in page units) with the right edge at x + width + rightOffset.
// Computed wide, so no page value overflows.
QORLayoutMetrics PercentMetrics(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rightOffset);
// Registers the window with the layout window and lays out; false when there is no layout window.
bool Attach(TWindow& window, TWindow* layout, const QORLayoutMetrics& metrics);
void Detach(TWindow& window, TWindow* layout);
// The window cursor of a cursor style; other values leave the class cursor.
void ApplyCursorStyle(TWindow& window, int16_t cursorStyle);
// Page Up, Page Down, End and Home go on to the parent view as WM_PAGELINK.
bool PassPageKey(TWindow& window, UINT key);

// A face file's path: the BTN directory setting (or the program's directory) and the bare name.
// "<none>" (any case) and an empty name give no path; so does a path of more than 259 characters,
// which cut to fit would name another file.
std::string FacePath(tav32App* app, const char* name);
// The application object the windows act for (null when it is not the program's).
tav32App* App();
// Places and attaches a window control's child window from the control's page rectangle.
template <class TPageWindow>
void PlaceOnView(TPageWindow& window, QORCtrl& control, TWindow* view);

}  // namespace QORPageWindow

#include "pages/QORCtrl.h"

template <class TPageWindow>
void QORPageWindow::PlaceOnView(TPageWindow& window, QORCtrl& control, TWindow* view) {
  const TRect& r = control.GetRect();
  window.SetPosition(r.left, r.top, int32_t(int64_t(r.right) - r.left), int32_t(int64_t(r.bottom) - r.top));
  window.Attach(view);
}
