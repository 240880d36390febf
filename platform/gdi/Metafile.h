#pragma once
// Pictures: plain Windows metafiles, placeable ones (the 22-byte header with key 0x9AC6CDD7 in
// front) and enhanced metafiles, read by our own reader and played onto a device context.
//
// Loading checks the whole record structure against the file (header sizes, every record's size);
// a file that fails is refused and leaves no picture, also when an earlier load had given one.
// Playing checks every count and offset against its own record: a record that does not hold what
// it claims, or names an object outside the picture's table, is skipped, as is an unknown record.
//
// A loaded picture is an immutable value: Play is const, and one picture may be played from any
// thread that may draw on the context it is given (a window's context: the message-loop lock).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/WinTypes.h"

class TDC;
struct TMetafileData;

enum class TMetafileKind { None = 0, Plain = 1, Placeable = 2, Enhanced = 3 };

class TMetafile {
 public:
  TMetafile();
  ~TMetafile();
  TMetafile(const TMetafile&) = delete;
  TMetafile& operator=(const TMetafile&) = delete;
  TMetafile(TMetafile&&) noexcept;
  TMetafile& operator=(TMetafile&&) noexcept;

  // Reads a picture; the kind is told by the bytes (" EMF" at byte 40, else the placeable key at
  // byte 0, else a plain metafile). False, with the reason in error, leaves no picture.
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  bool LoadBytes(const void* data, size_t size, std::string* error = nullptr);
  void Clear();

  bool IsLoaded() const;
  TMetafileKind Kind() const;
  // The picture's own bounds as its file gives them: an enhanced metafile's bounds in its reference
  // device's pixels, a placeable file's box, a plain file's window (origin and extent) as its first
  // records set it; right and bottom exclusive. Empty when nothing is loaded or the file says none.
  TRect Bounds() const;
  // The picture's size on a 96 dots-per-inch screen (enhanced: its frame; placeable: its box and
  // units per inch; plain: its window extent taken as pixels).
  TSize ScreenSize() const;
  size_t RecordCount() const;

  // Plays the picture stretched into rect, given in the context's logical units (its mapping turns
  // it into pixels; the picture's own mapping then fills those pixels). The objects the picture
  // creates are freed and the context's state (mapping, objects, modes, colours, clip) is as before
  // when this returns. False when nothing is loaded, the context cannot draw or rect is empty.
  bool Play(TDC& dc, const TRect& rect) const;

 private:
  std::unique_ptr<TMetafileData> data_;
};
