#pragma once
// Style codes of the window controls' child windows, as pages and configuration pages store them.
#include <cstdint>

enum TButtonFace : int16_t {
  FaceNone = 101,      // owner-drawn rectangle in the fill colour
  FaceUserFile = 102,  // owner-drawn face pictures
  FaceStandard = 103,  // the system's push button with the caption
};

enum TFocusStyle : int16_t {
  FocusNone = 111,
  FocusDefault = 112,    // black frame and dotted focus rectangle
  FocusYellowBox = 113,  // yellow frame and dotted focus rectangle
};

enum TCursorStyle : int16_t {
  CursorArrow = 121,
  CursorCross = 122,
  CursorHandPoint = 123,  // cursor resource 24001
  CursorHandFlat = 124,   // cursor resource 24002
};
