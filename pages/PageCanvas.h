#pragma once
// The page canvas that every view of a page shares, and small helpers of the page views.
#include <string>

#include "platform/base/WinTypes.h"

class TBitmap;
class TDC;
class TWindow;

constexpr int32_t kPageWidth = 1268;  // logical units of every page
constexpr int32_t kPageHeight = 1014;

// Anisotropic mapping of the page onto width x height pixels; true when every step succeeded.
// The picture argument is not used.
bool PreparePageDC(const void* picture, TDC& dc, int32_t width, int32_t height);
// A client point in page units under that mapping.
TPoint ClientToPage(const TPoint& p, int32_t width, int32_t height);

// The page path with its file's extension replaced by ".WMF" (a name without one gets it added; a
// dot in a directory is not an extension).
std::string MakeBackgroundPath(const std::string& pagePath);
// The path's file name ends with the extension (its dot included), ignoring case.
bool HasExtension(const std::string& path, const char* extension);
// Moves the window, size and z-order kept, so that its centre is the screen's.
void CentreWindowOnScreen(TWindow& window);
// Draws the picture of the bitmap's upper half through the mask of its lower half (mask 0 takes
// the picture, 1 keeps what is there) at x, y: columns from sx, width of them (0: to the right edge).
bool DrawMaskedBitmap(TDC& dc, int32_t x, int32_t y, TBitmap& bitmap, int32_t sx, int32_t width);
// The multiple of step nearest to n (ties down); steps below 2 leave n as it is.
int32_t RoundToStep(int32_t n, int32_t step);
