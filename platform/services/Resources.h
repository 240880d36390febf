#pragma once
// Resources compiled into the program: menus, accelerator tables, string tables, bitmaps, icons and
// cursors. The program describes them as plain tables (resources/) and registers them once at start;
// the layer looks them up by type and id, as the resource section of a Windows program was.
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

// Menu item flags (the Windows values).
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_END = 0x0080;
constexpr UINT MF_SEPARATOR = 0x0800;

// One line of a menu resource. A popup line (MF_POPUP) opens a level that a line with MF_END (and no
// text) closes; lines in between are its items. Items without MF_POPUP or MF_SEPARATOR are commands.
struct TMenuItemRes {
  UINT flags = 0;
  UINT id = 0;
  const char* text = nullptr;
};

// Accelerator flags (the Windows values) and one entry of an accelerator table.
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct TAccelRes {
  BYTE flags = 0;  // FVIRTKEY with FSHIFT / FCONTROL / FALT; key is then a virtual-key code
  WORD key = 0;
  WORD cmd = 0;
};

struct TStringRes {
  UINT id = 0;
  const char* text = nullptr;
};

// A picture given as rows of characters, one character a pixel, each character mapped to a colour
// by the palette (as XPM does). A key mapped to CLR_NONE is transparent.
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
struct TPaletteEntry {
  char key = ' ';
  COLORREF color = CLR_NONE;
};
struct TPixmapRes {
  int width = 0;
  int height = 0;
  std::span<const TPaletteEntry> palette;
  const char* const* rows = nullptr;  // height rows of width characters
  int hotX = 0, hotY = 0;             // a cursor's hot spot
};

// A picture given as drawing steps, for pictures too large to spell out pixel by pixel.
enum class TDrawOp : uint8_t {
  Fill,       // rect a in colour
  VGradient,  // rect a from colour (top) to colour2 (bottom)
  HGradient,  // rect a from colour (left) to colour2 (right)
  Frame,      // rect a outlined, 1 pixel, colour
  Bevel,      // rect a with a raised 3-d edge: colour light, colour2 shadow; size = depth
  Line,       // from (a.left, a.top) to (a.right, a.bottom), colour, size = pen width
  Ellipse,    // ellipse in rect a filled with colour, outlined with colour2 unless CLR_NONE
  Polygon,    // points, filled with colour, outlined with colour2 unless CLR_NONE
  Text,       // text in rect a, colour, size = pixel height, flags: 1 bold, 2 italic, 4 centred, 8 right
};
struct TDrawStep {
  TDrawOp op = TDrawOp::Fill;
  RECT a{};
  COLORREF color = 0;
  COLORREF color2 = CLR_NONE;
  int size = 1;
  int flags = 0;
  const char* text = nullptr;
  std::span<const POINT> points;
};
struct TDrawingRes {
  int width = 0;
  int height = 0;
  std::span<const TDrawStep> steps;
};

// Registration (the program, once, before any window is built). A later registration of the same
// type and id replaces the earlier one.
void AddMenuResource(int id, std::span<const TMenuItemRes> items);
void AddAccelResource(int id, std::span<const TAccelRes> entries);
void AddStringResources(std::span<const TStringRes> strings);
void AddBitmapResource(int id, const TPixmapRes& pixmap);
void AddBitmapResource(int id, const TDrawingRes& drawing);
// An icon may come in several sizes; the layer picks the one that fits.
void AddIconResource(int id, const TPixmapRes& pixmap);
void AddCursorResource(int id, const TPixmapRes& pixmap);

// Look-ups. Null / empty when there is no such resource.
std::span<const TMenuItemRes> FindMenuResource(int id);
std::span<const TAccelRes> FindAccelResource(int id);
bool HasStringResource(UINT id);
std::string LoadResString(UINT id);
// Windows' LoadString: copies at most capacity - 1 characters and a terminator; returns the count
// copied, 0 when there is no such string.
int LoadString(UINT id, char* buffer, int capacity);
const TPixmapRes* FindBitmapPixmap(int id);
const TDrawingRes* FindBitmapDrawing(int id);
std::span<const TPixmapRes* const> FindIconResource(int id);
const TPixmapRes* FindCursorResource(int id);

// Checks a pixmap's shape: every row present and as long as the width, every key in the palette.
// Returns an empty text when sound, else what is wrong.
std::string CheckPixmap(const TPixmapRes& pixmap);

// A picture as 0xAARRGGBB pixels, row after row: what tests and looking tools read.
struct TImageBits {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  bool Empty() const { return width <= 0 || height <= 0; }
};
TImageBits RenderPixmap(const TPixmapRes& pixmap);  // empty when unsound
TImageBits RenderBitmapResource(int id);            // either kind of bitmap; empty when there is none
TImageBits RenderIconResource(int id, int size);    // the registered size that is size x size
bool SaveImagePng(const TImageBits& image, const std::string& path);
