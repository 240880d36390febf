#pragma once
// A picture loaded from a file (plain, placeable or enhanced metafile): page backgrounds, image
// links and button faces. The layer's reader checks every size and offset against the file; a
// load that fails leaves no picture, also after an earlier load had given one.
#include <string>

#include "platform/base/WinTypes.h"
#include "platform/gdi/Metafile.h"

class TDC;
class TWindow;

class kvTMetaFile {
 public:
  static constexpr size_t FileNameSize = 360;  // 359 characters and the terminator

  kvTMetaFile() = default;
  explicit kvTMetaFile(TWindow* owner) : owner_(owner) {}
  kvTMetaFile(TWindow* owner, const char* fileName);

  // Stores the name and reads the file (found whatever the case of its name). A name longer than
  // the field names no file. True when a picture was produced.
  bool Load(const char* fileName);
  // Stretched into rect (useRect), else into (0, 0) and the picture's own size. False when nothing
  // is loaded or playing failed.
  bool Play(TDC& dc, const TRect& rect, bool useRect = true) const;

  bool IsLoaded() const { return picture_.IsLoaded(); }
  // 1 plain, 2 placeable, 3 enhanced; 0 when nothing is loaded.
  int GetKind() const { return int(picture_.Kind()); }
  const char* GetFileName() const { return fileName_.c_str(); }
  const TMetafile& GetPicture() const { return picture_; }
  TWindow* GetOwner() const { return owner_; }

 private:
  TWindow* owner_ = nullptr;
  TMetafile picture_;
  std::string fileName_;
};
