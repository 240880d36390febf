/*
 * Sets up off-screen contexts around a bitmap and, for callers that work with handles, owns them
 * in a locked map from CreateCompatibleDC until DeleteDC.
 */
#include "platform/gdi/MemoryDC.h"

#include <mutex>
#include <unordered_map>

#include "platform/gdi/DCCore.h"

TMemoryDC::TMemoryDC() {
  TDCCore& c = *core_;
  c.memory = true;
  c.ownBitmapHandle = CreateBitmap(1, 1);
  SelectObject(c.ownBitmapHandle);
  c.valid = c.state.bitmapImage != nullptr;
}

TMemoryDC::TMemoryDC(const TDC&) : TMemoryDC() {}

TMemoryDC::TMemoryDC(TBitmap& bitmap) : TMemoryDC() {
  SelectObject(bitmap);
}

TMemoryDC::~TMemoryDC() {
  core_->valid = false;
  gdi::UnregisterCore(core_->handle);
  // Kept apart from the selection, so the 1 x 1 bitmap is freed even when another one is selected.
  DeleteObject(core_->ownBitmapHandle);
}

namespace {
// The contexts CreateCompatibleDC made, until DeleteDC (never destroyed itself: see DC.cpp).
struct Owned {
  std::mutex mutex;
  std::unordered_map<HDC, std::unique_ptr<TMemoryDC>> map;
};
Owned& TheOwned() {
  static Owned* o = new Owned;
  return *o;
}
}  // namespace

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<TMemoryDC>();
  HDC h = dc->GetHDC();
  Owned& o = TheOwned();
  std::lock_guard<std::mutex> l(o.mutex);
  o.map[h] = std::move(dc);
  return h;
}

bool DeleteDC(HDC dc) {
  // Locals are destroyed in reverse order, so declaring this before the guard makes the context's
  // destructor run with the map unlocked.
  std::unique_ptr<TMemoryDC> gone;  // ends after the lock is released
  Owned& o = TheOwned();
  std::lock_guard<std::mutex> l(o.mutex);
  auto it = o.map.find(dc);
  if (it == o.map.end()) return false;
  gone = std::move(it->second);
  o.map.erase(it);
  return true;
}
