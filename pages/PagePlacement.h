#pragma once
// What the page control windows share: percent constraints from a control's page rectangle (page
// units on the 1268 x 1014 canvas), joining and leaving the view's layout, and the window cursor a
// cursor style gives. User-interface thread.
#include <cstdint>

#include "pages/QORLayoutMetrics.h"

class QORLayoutWindow;
class TWindow;

// Left (x + 2), top (y + 2), right (x + width + rightOffset) and bottom (y + height + 2), each a
// percentage of the layout window's right or bottom edge. Sums are taken in 64 bits: page values
// never overflow.
void SetPagePercentMetrics(QORLayoutMetrics& metrics, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t rightOffset);
// Registers the window with its constraints and lays the layout out; nothing when attached.
void AttachToLayout(TWindow& window, const QORLayoutMetrics& metrics, int32_t& attached,
                    QORLayoutWindow& layout);
void DetachFromLayout(TWindow& window, int32_t& attached, QORLayoutWindow& layout);

// IDC_ARROW, IDC_CROSS, the hand cursors 24001 and 24002; 0 (the class's own) for other styles.
int CursorForStyle(int16_t cursorStyle);
// Sets the style's cursor on the window; the cursor id set, 0 for none.
int ApplyCursorStyle(TWindow& window, int16_t cursorStyle);
