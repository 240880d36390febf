#pragma once
// The font of a window: what it draws its text with, and what layout units are measured by
// (TWindow::SetWindowFont and GetWindowFont live here too).
#include <cstdint>

class TWindow;

// The height in pixels (TEXTMETRIC tmHeight) of the window's font, or of the system font when the
// window has none. User-interface thread.
int32_t GetWindowFontHeight(const TWindow& window);
