#pragma once
// Basic Windows-style types for the program. Fixed widths wherever Windows meant 32 or 16 bits:
// a Linux long is 64-bit.
#include <cstdint>
#include <cstddef>
#include <bit>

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

constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return uint8_t(c & 0xFF); }
constexpr uint8_t GetGValue(COLORREF c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t GetBValue(COLORREF c) { return uint8_t((c >> 16) & 0xFF); }

constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return DWORD(lo) | (DWORD(hi) << 16); }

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

// The framework's point and rectangle: the Windows structures with constructors.
struct TPoint : POINT {
  TPoint() = default;
  TPoint(int32_t px, int32_t py) {
    x = px;
    y = py;
  }
};
struct TRect : RECT {
  TRect() = default;
  TRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
