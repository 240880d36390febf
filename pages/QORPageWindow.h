#pragma once
// What the page's button and field windows share: their four percent constraints on the
// 1268 x 1014 page canvas, their attachment to the view's layout, their cursor styles and the page
// keys they pass on to the view.
#include <cstdint>

#include "pages/QORLayoutMetrics.h"
#include "platform/base/WinTypes.h"

class TWindow;
class QORLayoutWindow;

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

}  // namespace QORPageWindow
