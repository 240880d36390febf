/*
 * Opens a painter on the context's image and copies its clip; with no image it stays inactive and
 * Get() returns null.
 */
#include "platform/gdi/DCPainter.h"

#include "platform/gdi/DCCore.h"

TDCPainter::TDCPainter(const TDC& dc) {
  TDCCore* core = dc.GetCore();
  QImage* img = core ? core->Image() : nullptr;
  if (!img || !painter_.begin(img)) return;
  if (core->state.hasClip) painter_.setClipRegion(core->Clip());
}

TDCPainter::~TDCPainter() {
  if (painter_.isActive()) painter_.end();
}
