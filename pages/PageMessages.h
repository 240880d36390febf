#pragma once
// Messages of the page windows.
#include "platform/base/Messages.h"

// To a runtime view: wParam 33 to 36 for the page keys (PgUp, PgDn, End, Home), or 0x7300 from a
// page-link button with the button in lParam.
constexpr UINT WM_PAGELINK = WM_USER + 5;
// To a numeric entry window: lParam is the newly polled value (int32).
constexpr UINT WM_SETDISPLAYVALUE = WM_USER + 50;
