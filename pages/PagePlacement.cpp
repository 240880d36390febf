/*
 * Turns a control's page rectangle into percent constraints, so that its child window scales with
 * the layout window, and registers or removes that window. The caller keeps the attached flag,
 * which both layout functions test and update.
 */
#include "pages/PagePlacement.h"

#include "pages/QORLayoutWindow.h"
#include "pages/TButtonStyles.h"
#include "platform/window/Cursor.h"
#include "resources/ResourceIds.h"

namespace {

constexpr double kPageWidth = 1268.0;
constexpr double kPageHeight = 1014.0;

// Halfway across the page, 634 of 1268, gives 50.
float Percent(int64_t value, double extent) {
  return float(double(value) / extent * 100.0);
}

}  // namespace

void SetPagePercentMetrics(QORLayoutMetrics& m, int32_t x, int32_t y, int32_t width, int32_t height,
                           int32_t rightOffset) {
  m.X.PercentOf(lmLeft, nullptr, lmRight, Percent(int64_t(x) + 2, kPageWidth));
  m.Y.PercentOf(lmTop, nullptr, lmBottom, Percent(int64_t(y) + 2, kPageHeight));
  // Width and Height hold the right and bottom edges, not sizes: x 100, width 200 and offset 2
  // give 302 / 1268, about 23.8 percent.
  m.Width.PercentOf(lmRight, nullptr, lmRight, Percent(int64_t(x) + width + rightOffset, kPageWidth));
  m.Height.PercentOf(lmBottom, nullptr, lmBottom, Percent(int64_t(y) + height + 2, kPageHeight));
}

void AttachToLayout(TWindow& window, const QORLayoutMetrics& metrics, int32_t& attached,
                    QORLayoutWindow& layout) {
  if (attached) return;
  layout.SetChildLayoutMetrics(window, metrics);
  attached = 1;
  layout.Layout();
}

void DetachFromLayout(TWindow& window, int32_t& attached, QORLayoutWindow& layout) {
  // A window that was not registered has nothing to remove, so a second detach does no harm.
  if (attached) layout.RemoveChildLayoutMetrics(window);
  attached = 0;
}

int CursorForStyle(int16_t cursorStyle) {
  switch (cursorStyle) {
    case CursorArrow:
      return IDC_ARROW;
    case CursorCross:
      return IDC_CROSS;
    case CursorHandPoint:
      return IDC_HANDPOINT;
    case CursorHandFlat:
      return IDC_HANDFLAT;
    default:
      return 0;
  }
}

int ApplyCursorStyle(TWindow& window, int16_t cursorStyle) {
  int id = CursorForStyle(cursorStyle);
  // A failed SetCursor also reports 0.
  if (id && !window.SetCursor(nullptr, id)) id = 0;
  return id;
}
