/*
 * Maps between window pixels and the fixed page units, and holds the path, window, bitmap and
 * rounding helpers of the views. PreparePageDC sets the mapping for drawing and ClientToPage does
 * the reverse sum for points, so both must be given the same width and height.
 */
#include "pages/PageCanvas.h"

#include <strings.h>

#include "platform/gdi/DC.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/window/SysColors.h"
#include "platform/window/Window.h"

bool PreparePageDC(const void*, TDC& dc, int32_t width, int32_t height) {
  // The mode comes first, since the extents only take effect in a scalable mode. A failed step
  // does not stop the later ones.
  bool ok = dc.SetMapMode(MM_ANISOTROPIC) != 0;
  ok = dc.SetViewportExt(TSize(width, height)) && ok;
  ok = dc.SetViewportOrg(TPoint(0, 0)) && ok;
  ok = dc.SetWindowExt(TSize(kPageWidth, kPageHeight)) && ok;
  ok = dc.SetWindowOrg(TPoint(0, 0)) && ok;
  return ok;
}

TPoint ClientToPage(const TPoint& p, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return TPoint(0, 0);
  // At width 634, x 317 becomes 634. The product is 64-bit so that it cannot overflow.
  return TPoint(int32_t(int64_t(p.x) * kPageWidth / width), int32_t(int64_t(p.y) * kPageHeight / height));
}

std::string MakeBackgroundPath(const std::string& pagePath) {
  size_t slash = pagePath.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // In "a.b/page" the dot lies before the name, so the extension is appended.
  size_t dot = pagePath.rfind('.');
  std::string stem = (dot == std::string::npos || dot < nameStart) ? pagePath : pagePath.substr(0, dot);
  return stem + ".WMF";
}

bool HasExtension(const std::string& path, const char* extension) {
  if (!extension) return false;
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < nameStart) return false;
  return strcasecmp(path.c_str() + dot, extension) == 0;
}

void CentreWindowOnScreen(TWindow& window) {
  TRect r = window.GetWindowRect();
  int32_t x = (GetSystemMetrics(SM_CXSCREEN) - r.Width()) / 2;
  int32_t y = (GetSystemMetrics(SM_CYSCREEN) - r.Height()) / 2;
  window.MoveWindow(x, y, r.Width(), r.Height(), true);
}

bool DrawMaskedBitmap(TDC& dc, int32_t x, int32_t y, TBitmap& bitmap, int32_t sx, int32_t width) {
  const int32_t half = bitmap.Height() / 2;
  if (width == 0) width = bitmap.Width() - sx;
  if (sx < 0 || width <= 0 || sx + width > bitmap.Width() || half <= 0) return false;
  TBitmap work(width, half);
  TMemoryDC workDC(work);
  TMemoryDC source(bitmap);
  // Composed off screen: AND blackens the pixels whose mask is 0, OR then adds the picture there.
  // The picture must be black where the mask is 1, or it would alter the kept pixels.
  return workDC.BitBlt(0, 0, width, half, dc, x, y, SRCCOPY) &&
         workDC.BitBlt(0, 0, width, half, source, sx, half, SRCAND) &&
         workDC.BitBlt(0, 0, width, half, source, sx, 0, SRCPAINT) &&
         dc.BitBlt(x, y, width, half, workDC, 0, 0, SRCCOPY);
}

int32_t RoundToStep(int32_t n, int32_t step) {
  if (step < 2) return n;
  // Rounds down for negatives too: -7 with step 5 gives -10, rest 3, result -5.
  int32_t below = n - ((n % step) + step) % step;
  int32_t rest = n - below;
  return rest * 2 > step ? below + step : below;
}
