#pragma once
// The look a window control hands its button: caption, face pictures (full paths), styles and the
// background colour. Built on the caller's stack and read by the button's constructor.
#include <cstdint>
#include <string>

#include "platform/base/WinTypes.h"

struct QORButtonData {
  std::string Caption;
  std::string Faces[4];  // 0 Button Up (state 1), 1 Button Down (state 2), 2 and 3 states 3 and 4
  int16_t ImageCount = 0;
  int16_t CursorStyle = 0;
  int16_t FocusStyle = 0;
  int16_t FaceStyle = 0;
  COLORREF BackgroundColor = 0x00C0C0C0;
};
