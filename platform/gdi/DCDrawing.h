#pragma once
// Layer internals (platform/ only): the pieces the drawing calls of TDC share.
#include <QPainterPath>

#include "platform/gdi/DCCore.h"
#include "platform/gdi/Raster.h"

namespace gdi {

// The image and clipping of one drawing call.
struct Canvas {
  explicit Canvas(TDCCore& core);
  TDCCore& c;
  QImage* img;
  QRegion clip;
};

Ink BrushInk(const TDCState& s, const BrushData& b, int rop2);
Ink SolidInk(uint32_t colorref, int rop2);
bool PenIsNull(const TDCState& s);
int PenWidth(const TDCCore& c);  // device pixels, 1 for cosmetic pens
// The selected pen along device points (closed: back to the first).
void Stroke(Canvas& cv, const std::vector<P64>& pts, bool closed);
void FillPixels(Canvas& cv, const QRegion& px, const Ink& ink);  // clipped here

// Paths (DCPath.cpp): device points in, kept in 1/16 pixel.
void PathMove(TDCCore& c, P64 device);
void PathLine(TDCCore& c, P64 device);
void PathFigure(TDCCore& c, const std::vector<P64>& device, bool closed);
void PathAddQt(TDCCore& c, const QPainterPath& device);     // closed figures of its own
void PathAppendQt(TDCCore& c, const QPainterPath& device);  // continues the current figure

}  // namespace gdi
