/*
 * Fixes the numbers by which the framework's commands and bars are known. All stay below 65536,
 * because a command id travels in the low word of WM_COMMAND's wParam, where LOWORD would cut a
 * larger one to a different id.
 */
#pragma once
// Command and window ids of the application framework's own commands and bars.
#include "platform/base/WinTypes.h"

constexpr UINT CM_EXIT = 24310;
constexpr UINT CM_EDITCUT = 24322;
constexpr UINT CM_EDITCOPY = 24323;
constexpr UINT CM_EDITPASTE = 24324;
constexpr UINT CM_EDITUNDO = 24329;
constexpr UINT CM_FILENEW = 24331;
constexpr UINT CM_FILEOPEN = 24332;
constexpr UINT CM_FILESAVE = 24333;
constexpr UINT CM_FILESAVEAS = 24334;
constexpr UINT CM_FILEPRINTERSETUP = 24336;
constexpr UINT CM_FILEPRINT = 24337;
constexpr UINT CM_FILECLOSE = 24339;
constexpr UINT CM_VIEWCREATE = 24341;
constexpr UINT CM_FILESEND = 24345;
constexpr UINT CM_EDITFINDNEXT = 24353;
constexpr UINT CM_CASCADECHILDREN = 24361;
constexpr UINT CM_TILECHILDREN = 24362;
constexpr UINT CM_ARRANGEICONS = 24364;
constexpr UINT CM_CLOSECHILDREN = 24365;

constexpr int IDW_STATUSBAR = 32040;
constexpr int IDW_TOOLBAR = 32041;
