#pragma once
// Cursors: the system's standard ones and the program's cursor resources. SetCursor shows a cursor
// over the whole application until another is set; the arrow gives every window its own cursor back.
#include "platform/base/WinTypes.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;

constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZENWSE = 32642;  // the diagonal double arrow of the top-left and bottom-right corners
constexpr int IDC_SIZENESW = 32643;  // the other diagonal
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;

// A standard cursor id or a cursor resource (platform/services/Resources.h); null when there is none. The
// handle lives as long as the program. Null before the application object exists.
HCURSOR LoadCursor(int id);
// Returns the cursor shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The id the cursor was loaded from (tests), 0 for none.
int GetCursorId(HCURSOR cursor);
