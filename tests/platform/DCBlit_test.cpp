// Bit blocks between memory contexts: copies, masks, stretches, overlaps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/MemoryDC.h"

namespace {

// A bitmap whose pixel (x, y) is f(x, y), as 0x00RRGGBB.
template <class F>
std::vector<uint32_t> Make(int w, int h, F f) {
  // Rows are stored top to bottom without padding, so pixel (x, y) is at y * w + x. The top byte
  // is masked off so that comparisons with GetPixels see colour only.
  std::vector<uint32_t> v(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v[size_t(y) * w + x] = f(x, y) & 0xFFFFFF;
  return v;
}

// Gives neighbouring pixels different colours, so a copy that is off by one row or column shows
// up. For example (2, 3) gives 74, 159 and 6, which is 0x4A9F06.
uint32_t Varied(int x, int y) {
  return uint32_t((x * 37) & 0xFF) << 16 | uint32_t((y * 53) & 0xFF) << 8 | uint32_t((x * y) & 0xFF);
}

TEST(DCBlit, CopyAndOrThroughTheRasterOperation) {
  const int w = 16, h = 12;
  auto src = Make(w, h, Varied);
  auto dst = Make(w, h, [](int x, int y) { return uint32_t(0x5A3CC3 ^ (x * 0x010101) ^ (y << 4)); });
  // Pairs each raster operation with the same arithmetic on plain pixels. Functions using ~ mask
  // the result, since the complement would otherwise set the top byte.
  struct {
    DWORD rop;
    uint32_t (*f)(uint32_t s, uint32_t d);
  } rows[] = {
      {SRCCOPY, [](uint32_t s, uint32_t) { return s; }},
      {SRCAND, [](uint32_t s, uint32_t d) { return s & d; }},
      {SRCPAINT, [](uint32_t s, uint32_t d) { return s | d; }},
      {SRCINVERT, [](uint32_t s, uint32_t d) { return s ^ d; }},
      {NOTSRCCOPY, [](uint32_t s, uint32_t) { return ~s & 0xFFFFFF; }},
      {DSTINVERT, [](uint32_t, uint32_t d) { return ~d & 0xFFFFFF; }},
      {BLACKNESS, [](uint32_t, uint32_t) { return 0u; }},
      {WHITENESS, [](uint32_t, uint32_t) { return 0xFFFFFFu; }},
  };
  for (auto& r : rows) {
    // New bitmaps for every row, so each operation starts from the same target pixels.
    TBitmap sb(w, h, src.data()), db(w, h, dst.data());
    TMemoryDC s(sb), d(db);
    ASSERT_TRUE(d.BitBlt(2, 3, 10, 6, s, 1, 2, r.rop)) << std::hex << r.rop;
    auto got = db.GetPixels();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        bool in = x >= 2 && x < 12 && y >= 3 && y < 9;
        uint32_t before = dst[size_t(y) * w + x];
        // The block goes from source (1, 2) to target (2, 3), so inside it the source pixel is one
        // left and one up: target (2, 3) takes source (1, 2). Outside the block the target must be
        // unchanged.
        uint32_t want = in ? r.f(src[size_t(y - 1) * w + (x - 1)], before) : before;
        ASSERT_EQ(got[size_t(y) * w + x], want) << std::hex << r.rop << " at " << std::dec << x << ", " << y;
      }
  }
}

TEST(DCBlit, MaskedBitmapShowsThePictureWhereTheMaskIsBlack) {
  // Upper half: the picture; lower half: its mask (black where the picture shows).
  const int w = 8, h = 4;
  auto both = Make(w, 2 * h, [](int x, int y) -> uint32_t {
    if (y < 4) return 0xFF0000u;                // picture: red (outside the shape: black)
    return (x >= 2 && x < 6) ? 0u : 0xFFFFFFu;  // mask
  });
  // Blackens the picture outside columns 2 to 5. The last step ORs it onto the background, where
  // black changes nothing; red left there would tint the background.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x < 2 || x >= 6) both[size_t(y) * w + x] = 0;
  TBitmap sprite(w, 2 * h, both.data());
  auto back = Make(w, h, Varied);
  TBitmap target(w, h, back.data());
  TMemoryDC dc(target), src(sprite), work;
  TBitmap workBmp(w, h);
  work.SelectObject(workBmp);
  // The picture is put together in a work bitmap and copied to the target in one step. Column 3:
  // background AND black is 0, OR red gives red. Column 0: background AND white, OR black, gives
  // the background back. The AND has to come before the OR, or it would erase the picture just
  // drawn.
  ASSERT_TRUE(work.BitBlt(0, 0, w, h, dc, 0, 0, SRCCOPY));
  ASSERT_TRUE(work.BitBlt(0, 0, w, h, src, 0, h, SRCAND));
  ASSERT_TRUE(work.BitBlt(0, 0, w, h, src, 0, 0, SRCPAINT));
  ASSERT_TRUE(dc.BitBlt(0, 0, w, h, work, 0, 0, SRCCOPY));
  auto got = target.GetPixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(got[size_t(y) * w + x], (x >= 2 && x < 6) ? 0xFF0000u : back[size_t(y) * w + x])
          << x << "," << y;
}

TEST(DCBlit, StretchPicksTheNearestSourcePixelAndMirrors) {
  auto src = Make(4, 3, Varied);
  TBitmap sb(4, 3, src.data()), db(8, 6);
  TMemoryDC s(sb), d(db);
  // Doubles both sides, so each source pixel fills a 2 by 2 block: target (5, 3) shows source (2,
  // 1).
  ASSERT_TRUE(d.StretchBlt(0, 0, 8, 6, s, 0, 0, 4, 3, SRCCOPY));
  auto got = db.GetPixels();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(got[size_t(y) * 8 + x], src[size_t(y / 2) * 4 + x / 2]) << x << "," << y;
  // A negative width runs left from x = 4 and covers columns 0 to 3; column 0 then shows source
  // column 3.
  ASSERT_TRUE(d.StretchBlt(4, 0, -4, 3, s, 0, 0, 4, 3, SRCCOPY));  // mirrored left to right
  got = db.GetPixels();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(got[size_t(y) * 8 + x], src[size_t(y) * 4 + (3 - x)]) << x << "," << y;
  // A bitmap selected nowhere, drawn directly.
  TBitmap fresh(8, 6);
  TMemoryDC f(fresh);
  ASSERT_TRUE(f.StretchBitmap(0, 0, 8, 6, sb, 0, 0, 4, 3));
  EXPECT_EQ(fresh.GetPixels(), Make(8, 6, [&](int x, int y) { return src[size_t(y / 2) * 4 + x / 2]; }));
}

TEST(DCBlit, OverlappingCopyWithinOneBitmap) {
  auto src = Make(10, 4, Varied);
  TBitmap b(10, 4, src.data());
  TMemoryDC dc(b);
  // Source and target share pixels. Copying in place from left to right would read pixels already
  // overwritten and spread column 0 along the row. Column 0 lies outside the target block, so the
  // check starts at 1.
  ASSERT_TRUE(dc.BitBlt(1, 0, 9, 4, dc, 0, 0));  // shift right by one
  auto got = b.GetPixels();
  for (int y = 0; y < 4; ++y)
    for (int x = 1; x < 10; ++x) EXPECT_EQ(got[size_t(y) * 10 + x], src[size_t(y) * 10 + x - 1]);
}

TEST(DCBlit, ANewMemoryContextHasAOnePixelBitmapAndRefusesWithoutASource) {
  TMemoryDC dc;
  EXPECT_TRUE(dc.IsValid());
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 1);
  TBitmap big(50, 40);
  // Selecting returns the bitmap that was there before, here the one-pixel one. Putting it back
  // returns the big one, and HORZRES follows whichever is selected.
  HGDIOBJ first = dc.SelectObject(big.GetHandle());
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 50);
  EXPECT_EQ(dc.SelectObject(first), big.GetHandle());
  TMemoryDC other;
  // A made-up handle value that belongs to no context. SRCCOPY has to read from it and so fails.
  TDC invalid(reinterpret_cast<HDC>(uintptr_t(0x77)));
  EXPECT_FALSE(invalid.IsValid());
  EXPECT_FALSE(other.BitBlt(0, 0, 1, 1, invalid, 0, 0, SRCCOPY));
  EXPECT_TRUE(other.BitBlt(0, 0, 1, 1, invalid, 0, 0, WHITENESS));  // no source needed
  EXPECT_EQ(other.GetPixel(0, 0), RGB(255, 255, 255));
  HDC h = CreateCompatibleDC(nullptr);
  TDC attached(h);
  EXPECT_TRUE(attached.IsValid());
  EXPECT_TRUE(DeleteDC(h));
  // The wrapper notices that its handle has been deleted elsewhere, and deleting the same handle
  // again reports failure.
  EXPECT_FALSE(attached.IsValid());
  EXPECT_FALSE(DeleteDC(h));
}

}  // namespace
