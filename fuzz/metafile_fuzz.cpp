// The metafile reader and player on arbitrary bytes: never crashes or reads outside the data, and a
// refused file leaves no picture.
#include <cstdint>
#include <cstdlib>

#include "platform/gdi/Metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TMetafile pic;
  if (!pic.LoadBytes(data, size)) {
    if (pic.IsLoaded() || pic.RecordCount() != 0) std::abort();
    return 0;
  }
  if (pic.Kind() == TMetafileKind::None) std::abort();
  if (pic.RecordCount() * 6 > size) std::abort();
  return 0;
}
