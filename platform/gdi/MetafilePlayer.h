#pragma once
// Plays a parsed metafile onto a device context (layer internal; see TMetafile::Play).
#include "platform/base/WinTypes.h"

class TDC;
struct TMetafileData;

bool PlayMetafile(const TMetafileData& picture, TDC& dc, const TRect& rect);
