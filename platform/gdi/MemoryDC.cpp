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
  DeleteObject(core_->ownBitmapHandle);
}

namespace {
std::mutex g_ownedMutex;
std::unordered_map<HDC, std::unique_ptr<TMemoryDC>> g_owned;
}  // namespace

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<TMemoryDC>();
  HDC h = dc->GetHDC();
  std::lock_guard<std::mutex> l(g_ownedMutex);
  g_owned[h] = std::move(dc);
  return h;
}

bool DeleteDC(HDC dc) {
  std::unique_ptr<TMemoryDC> gone;
  std::lock_guard<std::mutex> l(g_ownedMutex);
  auto it = g_owned.find(dc);
  if (it == g_owned.end()) return false;
  gone = std::move(it->second);
  g_owned.erase(it);
  return true;
}
