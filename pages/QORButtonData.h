#pragma once
// How a window control hands its child button the look: caption, face pictures (full paths),
// styles and the fill colour. Built on the caller's stack and read by the button's constructor.
#include <cstdint>
#include <string>

#include "pages/TButtonStyles.h"
#include "platform/base/WinTypes.h"

struct QORButtonData {
  static constexpr int MaxFaces = 4;

  std::string Caption;                // shown by a Standard face
  std::string Faces[MaxFaces];        // 0 Button Up (state 1), 1 Button Down (state 2), 2 and 3 states 3, 4
  int16_t ImageCount = 0;             // faces used, at most 4
  int16_t CursorStyle = CursorArrow;  // TCursorStyle
  int16_t FocusStyle = FocusDefault;  // TFocusStyle
  int16_t FaceStyle = FaceStandard;   // TButtonFace
  COLORREF BackgroundColor = 0;
};
