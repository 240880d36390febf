#pragma once
// Fonts from LOGFONT. Windows faces map to installed metric-compatible faces (Arial, Helvetica and
// MS Sans Serif to Liberation Sans, Times New Roman to Liberation Serif, Courier New to Liberation
// Mono, Arial Narrow to Liberation Sans Narrow); a face that is not installed falls back to the
// nearest family given by the pitch and family byte (roman: serif, modern or fixed pitch: mono,
// anything else: sans). Heights are logical units; a context turns them into device pixels by its
// vertical scale when the font is used.
#include <string>

#include "platform/gdi/GdiObjects.h"

HFONT CreateFontIndirect(const LOGFONT& font);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* face);
bool GetObject(HGDIOBJ object, LOGFONT& font);

class TFont : public TGdiObject {
 public:
  explicit TFont(const LOGFONT& font);
  TFont(const char* face, int height, int width = 0, int escapement = 0, int orientation = 0,
        int weight = FW_NORMAL, BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE, BYTE italic = 0,
        BYTE underline = 0, BYTE strikeout = 0, BYTE charSet = DEFAULT_CHARSET,
        BYTE outputPrecision = OUT_DEFAULT_PRECIS, BYTE clipPrecision = CLIP_DEFAULT_PRECIS,
        BYTE quality = DEFAULT_QUALITY);
  TFont(HFONT handle, bool autoDelete = false);
  bool GetObject(LOGFONT& font) const;
};

// The installed family a face name is drawn with (for tests and the font page's preview).
std::string GetMappedFontFamily(const char* face, BYTE pitchAndFamily = 0);
