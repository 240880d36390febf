#pragma once
// The page editor's pictures of the window controls' buttons.
#include "pages/QORCtrl.h"

// None: a rectangle in a black pen filled with the page background; Standard: the system's push
// button frame and the title in Arial; any other face style nothing.
void DrawButtonFace(const QORDrawContext& dc, const TRect& rect, int16_t faceStyle, const char* title);
// A face file (a bare name under "BTNDir") played stretched and transparent into the rectangle;
// loaded at every draw, and nothing for "<none>" or a file that does not load.
void DrawFaceFile(const QORDrawContext& dc, const TRect& rect, const char* faceFile);
// The edit view's dashed frame over a control's rectangle, when frames are shown.
void DrawDashedFrame(const QORDrawContext& dc, const TRect& rect);
