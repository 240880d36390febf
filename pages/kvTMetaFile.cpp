/*
 * Loads a metafile picture by name and plays it either into a given rectangle or at its own size.
 */
#include "pages/kvTMetaFile.h"

#include "platform/store/FileNames.h"

kvTMetaFile::kvTMetaFile(TWindow* owner, const char* fileName) : owner_(owner) {
  Load(fileName);
}

bool kvTMetaFile::Load(const char* fileName) {
  // Clearing first means a refused name also drops the earlier picture.
  picture_.Clear();
  fileName_ = fileName ? fileName : "";
  if (fileName_.empty() || fileName_.size() >= FileNameSize) return false;
  return picture_.LoadFile(FindFileNoCase(fileName_));
}

bool kvTMetaFile::Play(TDC& dc, const TRect& rect, bool useRect) const {
  if (!picture_.IsLoaded()) return false;
  if (useRect) return picture_.Play(dc, rect);
  // Only the width and height of the bounds are used: bounds of (10, 20, 110, 70) play into (0, 0,
  // 100, 50).
  TRect own = picture_.Bounds();
  return picture_.Play(dc, TRect(0, 0, own.Width(), own.Height()));
}
