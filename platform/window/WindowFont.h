#pragma once
// The font of a window: what it draws its text with, and what layout units are measured by.
#include <cstdint>

class TWindow;

// The height in pixels (ascent + descent) of the window's font, or of the screen font when the
// window has none. User-interface thread.
int32_t GetWindowFontHeight(const TWindow& window);
