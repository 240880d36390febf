/*
 * Gives the program Windows integer types, packing helpers for colours and 16-bit halves, and
 * small value classes for points, sizes and rectangles. The geometry classes derive from the plain
 * structures and add no fields, so a value passes easily between the two forms. Operations such as
 * OffsetBy return a new value, while Offset, Inflate, Normalize and the compound operators change
 * the object and return it for chaining. Arithmetic is plain int32_t, so callers must keep
 * coordinates where sums and differences still fit.
 */
#pragma once
// Basic Windows-style types for the program. Fixed widths wherever Windows meant 32 or 16 bits:
// a Linux long is 64-bit.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

// Stops the build on a big-endian target, where multi-byte values stored as raw bytes would have
// the opposite order.
static_assert(std::endian::native == std::endian::little, "the page file and wire code assume little-endian");

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using LONG = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;  // 0x00BBGGRR

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr int MAX_PATH = 260;

// Red lands in the low byte: RGB(0x11, 0x22, 0x33) gives 0x00332211, with the top byte zero.
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) {
  return uint8_t(c & 0xFF);
}
constexpr uint8_t GetGValue(COLORREF c) {
  return uint8_t((c >> 8) & 0xFF);
}
constexpr uint8_t GetBValue(COLORREF c) {
  return uint8_t((c >> 16) & 0xFF);
}

// The parameter is pointer-sized so that a whole WPARAM fits; bits 32 and up reach neither LOWORD
// nor HIWORD.
constexpr WORD LOWORD(uintptr_t v) {
  return WORD(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v) {
  return WORD((v >> 16) & 0xFFFF);
}
// Joins what LOWORD and HIWORD split: MAKELONG(5, 2) gives 0x00020005. Widening hi first keeps the
// shift unsigned, so a set top bit is well defined.
constexpr DWORD MAKELONG(WORD lo, WORD hi) {
  return DWORD(lo) | (DWORD(hi) << 16);
}

struct POINT {
  int32_t x = 0, y = 0;
};
struct SIZE {
  int32_t cx = 0, cy = 0;
};
struct RECT {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A window handle: an opaque number, never a pointer. A stale handle is detected, not dereferenced.
struct HWND__;
using HWND = HWND__*;

// The framework's point, size and rectangle: the Windows structures with constructors and helpers.
class TPoint : public POINT {
 public:
  TPoint() = default;
  TPoint(int32_t px, int32_t py) { x = px, y = py; }
  TPoint(const POINT& p) : POINT(p) {}
  TPoint operator+(const TPoint& o) const { return {x + o.x, y + o.y}; }
  TPoint operator-(const TPoint& o) const { return {x - o.x, y - o.y}; }
  TPoint& operator+=(const TPoint& o) { return x += o.x, y += o.y, *this; }
  bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPoint& o) const { return !(*this == o); }
  TPoint OffsetBy(int32_t dx, int32_t dy) const { return {x + dx, y + dy}; }
  int32_t X() const { return x; }
  int32_t Y() const { return y; }
};

class TSize : public SIZE {
 public:
  TSize() = default;
  TSize(int32_t w, int32_t h) { cx = w, cy = h; }
  TSize(const SIZE& s) : SIZE(s) {}
  bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const TSize& o) const { return !(*this == o); }
  int32_t X() const { return cx; }
  int32_t Y() const { return cy; }
};

// Right and bottom are exclusive, as in Windows.
class TRect : public RECT {
 public:
  TRect() = default;
  // Stores the edges as given, even reversed ones; Normalize puts them in order.
  TRect(int32_t l, int32_t t, int32_t r, int32_t b) { left = l, top = t, right = r, bottom = b; }
  TRect(const RECT& r) : RECT(r) {}
  // The second argument is an extent, not a corner: origin (10, 20) with extent (30, 40) gives
  // right 40 and bottom 60.
  TRect(const TPoint& origin, const TSize& extent)
      : TRect(origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy) {}
  TRect(const TPoint& topLeft, const TPoint& bottomRight)
      : TRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y) {}

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  TSize Size() const { return {Width(), Height()}; }
  TPoint TopLeft() const { return {left, top}; }
  TPoint BottomRight() const { return {right, bottom}; }
  // Reversed edges count as empty too, not just zero width or height.
  bool IsEmpty() const { return left >= right || top >= bottom; }
  // Stricter than IsEmpty: {5, 5, 5, 5} is empty but not null.
  bool IsNull() const { return !left && !top && !right && !bottom; }
  bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // Compares edges only, so a rectangle contains itself, and an empty one lying within the edges
  // also counts.
  bool Contains(const TRect& r) const {
    return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
  }
  // Strict comparisons mean a shared edge is no overlap: {0, 0, 10, 10} and {10, 0, 20, 10} fail
  // at 10 < 10.
  bool Touches(const TRect& r) const {
    return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
  }
  TRect Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  }
  TRect& Normalize() { return *this = Normalized(); }
  TRect OffsetBy(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  TRect& Offset(int32_t dx, int32_t dy) { return *this = OffsetBy(dx, dy); }
  // Negative amounts shrink and may cross the edges: {0, 0, 10, 10} by (-6, 0) gives left 6 and
  // right 4, which IsEmpty reports.
  TRect InflatedBy(int32_t dx, int32_t dy) const { return {left - dx, top - dy, right + dx, bottom + dy}; }
  TRect& Inflate(int32_t dx, int32_t dy) { return *this = InflatedBy(dx, dy); }
  // Intersection; empty rectangles give an empty (null) result.
  TRect operator&(const TRect& r) const {
    // The inner edges win: {0, 0, 10, 10} and {5, 5, 20, 20} give {5, 5, 10, 10}. Disjoint inputs
    // leave crossed edges, which the next step turns into the null rectangle.
    TRect i(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
            std::min(bottom, r.bottom));
    return i.IsEmpty() ? TRect() : i;
  }
  // Bounding union; an empty rectangle adds nothing.
  TRect operator|(const TRect& r) const {
    // Empty operands must be left out before the minimum and maximum, or a null rectangle would
    // stretch the result to the origin. Two empty operands give r unchanged.
    if (IsEmpty()) return r;
    if (r.IsEmpty()) return *this;
    return {std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
            std::max(bottom, r.bottom)};
  }
  TRect& operator&=(const TRect& r) { return *this = *this & r; }
  TRect& operator|=(const TRect& r) { return *this = *this | r; }
  bool operator==(const TRect& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  bool operator!=(const TRect& r) const { return !(*this == r); }
};
