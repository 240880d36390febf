#pragma once
// The shape rules of page windows: they keep the screen's aspect (every division drops its
// fraction).
#include "platform/base/WinTypes.h"

// The height that keeps the aspect for a width.
int32_t HeightForWidth(int32_t width, float aspect);
// A sizing rectangle (WM_SIZING): normalised, its bottom at top + width / aspect, whichever edge
// is dragged.
void SizeToAspect(RECT& rect, float aspect);
