// The metafile reader and player on arbitrary bytes: never crashes or reads outside the data, a
// refused file leaves no picture, and whatever loads plays onto an off-screen context.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/MemoryDC.h"
#include "platform/gdi/Metafile.h"
#include "platform/window/Application.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static TApplication app("metafile_fuzz");  // fonts need the application
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMetafile pic;
  if (!pic.LoadBytes(data, size)) {
    if (pic.IsLoaded() || pic.RecordCount() != 0) std::abort();
    return 0;
  }
  if (pic.Kind() == TMetafileKind::None || pic.RecordCount() * 6 > size) std::abort();
  static TBitmap bitmap(64, 48, std::vector<uint32_t>(64 * 48, 0xFFFFFF).data());
  static TMemoryDC dc(bitmap);
  pic.Play(dc, TRect(0, 0, 64, 48));
  return 0;
}
