#pragma once
// Layer internals (platform/ only): a QPainter on a context's image for one piece of layer
// drawing, in device pixels, clipped as the context is. Begun here, ended when it goes.
#include <QPainter>

#include "platform/gdi/DC.h"

class TDCPainter {
 public:
  explicit TDCPainter(const TDC& dc);
  ~TDCPainter();
  TDCPainter(const TDCPainter&) = delete;
  TDCPainter& operator=(const TDCPainter&) = delete;
  QPainter* Get() { return painter_.isActive() ? &painter_ : nullptr; }

 private:
  QPainter painter_;
};
