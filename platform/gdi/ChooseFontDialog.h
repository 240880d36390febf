#pragma once
// The font chooser's data record: what a font choice holds (flags, the LOGFONT, size, colour, size
// range). The program's own font page edits it; there is no chooser dialog of the system's.
#include <cstdint>

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

// Flags of the font chooser.
constexpr uint32_t CF_SCREENFONTS = 0x00000001;
constexpr uint32_t CF_PRINTERFONTS = 0x00000002;
constexpr uint32_t CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr uint32_t CF_SHOWHELP = 0x00000004;
constexpr uint32_t CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr uint32_t CF_USESTYLE = 0x00000080;
constexpr uint32_t CF_EFFECTS = 0x00000100;
constexpr uint32_t CF_APPLY = 0x00000200;
constexpr uint32_t CF_ANSIONLY = 0x00000400;
constexpr uint32_t CF_NOVECTORFONTS = 0x00000800;
constexpr uint32_t CF_NOSIMULATIONS = 0x00001000;
constexpr uint32_t CF_LIMITSIZE = 0x00002000;
constexpr uint32_t CF_FIXEDPITCHONLY = 0x00004000;
constexpr uint32_t CF_WYSIWYG = 0x00008000;
constexpr uint32_t CF_FORCEFONTEXIST = 0x00010000;
constexpr uint32_t CF_SCALABLEONLY = 0x00020000;
constexpr uint32_t CF_TTONLY = 0x00040000;
constexpr uint32_t CF_NOFACESEL = 0x00080000;
constexpr uint32_t CF_NOSTYLESEL = 0x00100000;
constexpr uint32_t CF_NOSIZESEL = 0x00200000;

class TChooseFontDialog {
 public:
  // Plain data: every field zero until its owner sets it.
  class TData {
   public:
    uint32_t Flags = 0;
    uint32_t Error = 0;
    HDC DC = nullptr;  // a printer context whose fonts may be listed
    LOGFONT LogFont = {};
    int32_t PointSize = 0;  // tenths of a point
    COLORREF Color = 0;
    char* Style = nullptr;
    uint16_t FontType = 0;
    int32_t SizeMin = 0, SizeMax = 0;  // points, under CF_LIMITSIZE
  };
};
