#pragma once
// The program's own resource and command ids.
#include "platform/base/CommandIds.h"

constexpr int IDM_MDIMAIN = 100;  // menu and accelerator table of the multi-document frame
constexpr int IDM_SDIMAIN = 101;  // menu of the single-document frame
constexpr int IDB_SPLASH = 212;
constexpr int IDI_FRAME = 1001;
constexpr int IDI_PAGE = 1002;
constexpr int IDC_HELPCURSOR = 24000;
constexpr int IDC_HANDPOINT = 24001;  // the pointing hand of page buttons
constexpr int IDC_HANDFLAT = 24002;   // the flat hand

constexpr UINT CM_HELPCONTENTS = 2001;
constexpr UINT CM_HELPUSING = 2002;
constexpr UINT CM_HELPABOUT = 2009;
constexpr UINT CM_NEWDEFAULT = 8980;
constexpr UINT CM_EXPORT = 24444;
constexpr UINT CM_SYSTEMCONFIG = 32481;
constexpr UINT CM_CONFIGURETOOLS = 32600;
constexpr int IDC_ROLESELECTOR = 32597;

// Controls palette: 300 + type code / 256 for each control type; 300 is the selection tool.
constexpr UINT CM_SELECTTOOL = 300;
constexpr UINT CM_COLORLINK = 301;
constexpr UINT CM_MULTISTATELINK = 302;
constexpr UINT CM_VALUELINK = 303;
constexpr UINT CM_TEXTLINK = 304;
constexpr UINT CM_BARLINK = 305;
constexpr UINT CM_LABELLINK = 306;
constexpr UINT CM_GRAPHLINK = 307;
constexpr UINT CM_POLYFILLLINK = 308;
constexpr UINT CM_PUSHBUTTON = 413;
constexpr UINT CM_MULTISTATEBUTTON = 414;
constexpr UINT CM_PAGELINKBUTTON = 415;
constexpr UINT CM_WINEXECBUTTON = 416;
constexpr UINT CM_NUMERICEDIT = 417;
constexpr UINT CM_IMAGELINK = 418;

// Tools menu items
constexpr UINT CM_TOOLFIRST = 38000;
constexpr UINT CM_TOOLLAST = 38020;
