#include "platform/gdi/MetafilePlayer.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/MetafileData.h"

bool PlayMetafile(const TMetafileData& picture, TDC& dc, const TRect& rect) {
  (void)picture;
  (void)rect;
  (void)dc;
  return false;
}
