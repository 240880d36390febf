#pragma once
// An off-screen context: draws into the bitmap selected into it. It starts with a 1 x 1 bitmap of
// its own, as on Windows; select a TBitmap (of the size wanted) before drawing. It belongs to the
// thread that uses it and needs no lock.
#include "platform/gdi/DC.h"

class TMemoryDC : public TDC {
 public:
  TMemoryDC();
  explicit TMemoryDC(const TDC& compatible);
  TMemoryDC(TBitmap& bitmap);  // with the bitmap selected
  ~TMemoryDC() override;
};

HDC CreateCompatibleDC(HDC dc);  // a memory context owned by the layer until DeleteDC
bool DeleteDC(HDC dc);
