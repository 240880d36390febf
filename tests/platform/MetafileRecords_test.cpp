// The picture's records one by one against pixels worked out by hand: the fit into the target
// through the context's mapping, the picture's own mapping and transforms, paths, text, bitmaps,
// clipping and saved states; damaged records skipped with nothing read outside them; the context
// left as it was.
#include <gtest/gtest.h>

#include "platform/gdi/Metafile.h"
#include "platform/window/Application.h"
#include "support/MetafileBuilder.h"
#include "support/PictureCanvas.h"

namespace {

// Canvas pixels and record colours have red and blue at opposite ends, so a player that forgot to
// swap them would paint a red brush blue and fail the counts.
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;  // 0xRRGGBB
constexpr uint32_t kRedRef = 0x0000FF, kBlueRef = 0xFF0000;                                  // COLORREF

// enhanced records
enum : uint32_t {
  kEmrPolygon = 3,
  kEmrPolyPolygon = 8,
  kEmrMoveTo = 27,
  kEmrIntersectClip = 30,
  kEmrSaveDC = 33,
  kEmrRestoreDC = 34,
  kEmrSetWorldTransform = 35,
  kEmrSelect = 37,
  kEmrCreateBrush = 39,
  kEmrDelete = 40,
  kEmrRectangle = 43,
  kEmrLineTo = 54,
  kEmrBeginPath = 59,
  kEmrEndPath = 60,
  kEmrCloseFigure = 61,
  kEmrFillPath = 62,
  kEmrStretchDIBits = 81,
  kEmrCreateFont = 82,
  kEmrExtTextOutW = 84,
  kEmrSetTextColor = 24,
  kEmrSetBkMode = 18,
  kEmrSetMapMode = 17,
};
// A stock object, marked by the top bit, so it needs no slot in the handle table. Without an
// outline a filled shape consists of brush pixels alone, which makes exact counts possible.
constexpr uint32_t kNullPen = 0x80000008;

// Windows metafile records
enum : uint16_t {
  kSelect = 0x012D,
  kDelete = 0x01F0,
  kSetWindowOrg = 0x020B,
  kSetWindowExt = 0x020C,
  kCreatePen = 0x02FA,
  kCreateBrush = 0x02FC,
  kCreateFont = 0x02FB,
  kPolygon = 0x0324,
  kPolyPolygon = 0x0538,
  kRectangle = 0x041B,
  kTextOut = 0x0521,
  kExtTextOut = 0x0A32,
  kStretchDib = 0x0F43,
  kSetBkColor = 0x0201,
  kCreateRegion = 0x06FF,
  kSelectClipRegion = 0x012C,
};

// a null pen and a solid brush in slots 0 and 1 of a Windows metafile of 100 x 100 units
void NullPenAndBrush(WmfBuilder& b, uint32_t colourRef, bool window = true) {
  // Pass false when the test sets a window itself or wants the placeable box to serve as one; a
  // window set here would replace it.
  if (window) b.Record(kSetWindowExt, {100, 100});
  // Objects get no number in the file: each takes the lowest free slot. The pen must therefore be
  // created first to be 0 and the brush second to be 1, and whatever a test creates next is 2.
  b.Record(kCreatePen, {5, 0, 0, 0, 0}).Record(kSelect, {0});
  // The colour is split into its low and high 16 bits: blue, 0xFF0000, becomes 0 and 0xFF.
  b.Record(kCreateBrush, {0, int32_t(colourRef & 0xFFFF), int32_t(colourRef >> 16), 0}).Record(kSelect, {1});
}

class MetafileRecords : public ::testing::Test {
 protected:
  TApplication app{"Pictures"};
};

// A 10 x 10 mm picture: 100 x 100 pixels of its reference device, played into 200 x 200.
EmfBuilder RedBrushEmf(uint16_t handles = 8) {
  // The handle count includes the reserved slot 0, so with 8 the usable numbers are 1 to 7. Here
  // the file names the slot itself, as the first value of the create record.
  EmfBuilder b(1000, 1000, handles);
  b.Record(kEmrCreateBrush, {1, 0, kRedRef, 0}).Record(kEmrSelect, {1}).Record(kEmrSelect, {kNullPen});
  return b;
}

// Loads and plays in one go. A failed load is only an EXPECT, since ASSERT cannot be used in a
// function that returns a value; playing the empty picture then returns false and stops the
// caller's ASSERT_TRUE.
bool Play(const std::vector<uint8_t>& bytes, TDC& dc, const TRect& rect) {
  TMetafile pic;
  std::string error;
  EXPECT_TRUE(pic.LoadBytes(bytes.data(), bytes.size(), &error)) << error;
  return pic.Play(dc, rect);
}

TEST_F(MetafileRecords, EnhancedFrameFillsTheTarget) {
  PictureCanvas c(200, 200);
  ASSERT_TRUE(
      Play(RedBrushEmf().Record(kEmrRectangle, {10, 10, 50, 50}).Finish(), c.dc, TRect(0, 0, 200, 200)));
  EXPECT_EQ(c.At(30, 30), kRed);
  EXPECT_EQ(c.At(98, 98), kRed);
  EXPECT_EQ(c.At(10, 10), kWhite);
  EXPECT_EQ(c.At(102, 102), kWhite);
  // 100 device pixels fill 200, so everything doubles: 10..50 becomes 20..100, which is 80 pixels
  // each way with the right and bottom edges left out.
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 200, 200)), 80u * 80u);
}

TEST_F(MetafileRecords, TargetGoesThroughThePageMapping) {
  // 1268 x 1014 page units onto 500 x 400 pixels: neither divides evenly
  PictureCanvas c(520, 420);
  // The target rectangle is given in page units and has to pass through this mapping before the
  // picture is fitted into it. The canvas is 20 pixels larger each way, so that drawing too far
  // shows.
  c.dc.SetMapMode(MM_ANISOTROPIC);
  c.dc.SetWindowExt(TSize(1268, 1014));
  c.dc.SetViewportExt(TSize(500, 400));
  ASSERT_TRUE(
      Play(RedBrushEmf().Record(kEmrRectangle, {0, 0, 100, 100}).Finish(), c.dc, TRect(0, 0, 1268, 1014)));
  EXPECT_EQ(c.At(0, 0), kRed);
  // The last pixel inside; the next two checks take the first column and row outside. A rounding
  // error in either direction fails one of them or the count.
  EXPECT_EQ(c.At(499, 399), kRed);
  EXPECT_EQ(c.At(500, 200), kWhite);
  EXPECT_EQ(c.At(200, 400), kWhite);
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 520, 420)), 500u * 400u);
}

TEST_F(MetafileRecords, WindowsMetafileWindowWithItsYAxisUp) {
  PictureCanvas c(200, 200);
  WmfBuilder b;
  b.Record(kSetWindowOrg, {100, 100}).Record(kSetWindowExt, {-200, 200});  // y, x: y runs upwards
  // The window set above must stay, so the helper sets none.
  NullPenAndBrush(b, kRedRef, false);
  // With the origin at 100, 100 and one unit to the pixel, x 100..200 lands on 0..100. The pixel
  // row is 100 - y, so y 0 is row 100 and y -100 is row 200.
  b.Record(kRectangle, {0, 200, -100, 100});  // bottom, right, top, left: x 100..200, y -100..0
  ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 100, 100)), 0u);
  EXPECT_EQ(c.Count(kRed, TRect(0, 100, 100, 200)), 100u * 100u);  // lower left quarter
  EXPECT_EQ(c.Count(kRed, TRect(100, 0, 200, 200)), 0u);
}

TEST_F(MetafileRecords, PlaceableBoxIsTheWindowWhenTheFileSetsNone) {
  PictureCanvas c(200, 200);
  WmfBuilder b;
  NullPenAndBrush(b, kRedRef, false);
  // The box of 1000 units is spread over 200 pixels, so 500..1000 becomes 100..200 both ways.
  b.Record(kRectangle, {1000, 1000, 500, 500});
  ASSERT_TRUE(Play(b.FinishPlaceable(0, 0, 1000, 1000, 1000), c.dc, TRect(0, 0, 200, 200)));
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 200, 200)), 100u * 100u);
  EXPECT_EQ(c.At(150, 150), kRed);
}

TEST_F(MetafileRecords, WorldTransformScalesTheDrawing) {
  PictureCanvas c(200, 200);
  EmfBuilder b = RedBrushEmf();
  // The six values are the 2 x 2 matrix and then the offset. Half scale turns 100 units into 50,
  // and the fit into the target doubles them to 100 pixels.
  b.Record(kEmrSetWorldTransform, {FloatBits(0.5f), 0, 0, FloatBits(0.5f), 0, 0});
  b.Record(kEmrRectangle, {0, 0, 100, 100});
  ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 200, 200)), 100u * 100u);
}

TEST_F(MetafileRecords, PathIsFilledAsOneFigure) {
  PictureCanvas c(200, 200);
  EmfBuilder b = RedBrushEmf();
  // Between begin and end the lines are only collected; the fill record draws them. On the canvas
  // the corners are 20,20, 180,20 and 20,180, so the slanted side runs where x + y is 200.
  b.Record(kEmrBeginPath, {}).Record(kEmrMoveTo, {10, 10}).Record(kEmrLineTo, {90, 10});
  b.Record(kEmrLineTo, {10, 90}).Record(kEmrCloseFigure, {}).Record(kEmrEndPath, {});
  b.Record(kEmrFillPath, {0, 0, 100, 100});
  ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
  EXPECT_EQ(c.At(40, 40), kRed);
  EXPECT_EQ(c.At(150, 30), kRed);
  EXPECT_EQ(c.At(150, 150), kWhite);  // beyond the diagonal
  EXPECT_EQ(c.At(10, 10), kWhite);
}

TEST_F(MetafileRecords, PathAsTheClip) {
  PictureCanvas c(200, 200);
  EmfBuilder b = RedBrushEmf();
  b.Record(kEmrBeginPath, {}).Record(kEmrMoveTo, {0, 0}).Record(kEmrLineTo, {50, 0});
  b.Record(kEmrLineTo, {50, 50})
      .Record(kEmrLineTo, {0, 50})
      .Record(kEmrCloseFigure, {})
      .Record(kEmrEndPath, {});
  b.Record(67, {5});  // select the path as the clip (RGN_COPY)
  // The rectangle covers the whole picture; only the 50 x 50 unit square from the path, 100 x 100
  // pixels, lets it through.
  b.Record(kEmrRectangle, {0, 0, 100, 100});
  ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 200, 200)), 100u * 100u);
  EXPECT_EQ(c.At(99, 99), kRed);
  EXPECT_EQ(c.At(101, 101), kWhite);
}

TEST_F(MetafileRecords, GradientFills) {
  PictureCanvas c(200, 200);
  EmfBuilder b(1000, 1000);
  // vertices: x, y, red and green, blue and alpha (16 bits each)
  std::vector<uint32_t> rect = {0, 0, 0, 0, 2, 1, 0, 0, 0, 0xFF00, 0, 100, 50, 0, 0xFF00, 0, 1};
  // Three vertices, one triangle, mode 2: red at 0,50, blue at 100,50 and green at 0,100, followed
  // by the vertex numbers. Green sits in the upper half of its word, hence 0xFF000000.
  std::vector<uint32_t> triangle = {0,   0,  0, 0,      3, 1,   2,          0, 50, 0xFF00, 0,
                                    100, 50, 0, 0xFF00, 0, 100, 0xFF000000, 0, 0,  1,      2};
  b.Record(118, rect).Record(118, triangle);
  ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
  auto red = [&](int x, int y) { return int(c.At(x, y) >> 16); };
  auto blue = [&](int x, int y) { return int(c.At(x, y) & 0xFF); };
  EXPECT_GT(red(2, 50), 240);
  EXPECT_LT(blue(2, 50), 15);
  EXPECT_LT(red(197, 50), 15);
  EXPECT_GT(blue(197, 50), 240);
  // Halfway across, each channel should be about 127.5; the tolerance allows for the steps of the
  // gradient.
  EXPECT_NEAR(red(100, 50), 128, 12);
  EXPECT_NEAR(blue(100, 50), 128, 12);
  // The triangle gets one flat colour, 255 / 3 = 85 = 0x55 in each channel. Blending by position
  // would give roughly 76, 128, 51 here.
  EXPECT_EQ(c.At(40, 150), 0x555555u);  // the triangle: the mean of red, blue and green
  // The slanted side runs from 200,100 to 0,200, where x + 2y is 400; this point gives 410 and
  // lies just outside.
  EXPECT_EQ(c.At(190, 110), kWhite);
}

TEST_F(MetafileRecords, ClipInsideThePictureAndSavedStates) {
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore);
    PictureCanvas c(200, 200);
    EmfBuilder b = RedBrushEmf();
    b.Record(kEmrSaveDC, {}).Record(kEmrIntersectClip, {0, 0, 50, 50});
    // -1 counts back from the latest saved state, which was taken before the clip was narrowed.
    if (restore) b.Record(kEmrRestoreDC, {uint32_t(-1)});
    b.Record(kEmrRectangle, {0, 0, 100, 100});
    ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
    EXPECT_EQ(c.At(50, 50), kRed);
    EXPECT_EQ(c.At(150, 150), restore ? kRed : kWhite);
  }
}

// Packs bytes low byte first into the words a record takes. The length is rounded up and the rest
// stays zero: five bytes make two words.
std::vector<uint32_t> Words32(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> out((bytes.size() + 3) / 4);
  for (size_t i = 0; i < bytes.size(); i++) out[i / 4] |= uint32_t(bytes[i]) << (8 * (i % 4));
  return out;
}

std::vector<uint16_t> Words16(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> out((bytes.size() + 1) / 2);
  for (size_t i = 0; i < bytes.size(); i++) out[i / 2] |= uint16_t(bytes[i] << (8 * (i % 2)));
  return out;
}

// 2 x 2 pixels, 24 bits, bottom row first: blue, green; then red, white
std::vector<uint8_t> Dib(int32_t width = 2, int32_t height = 2) {
  // Builds a 40-byte header and 16 bytes of pixels, two rows of 6 bytes each padded to 8. The
  // pixel bytes stay the same whatever size is passed, so Dib(1000, 1000) claims 3,000,000 bytes
  // and carries 16.
  std::vector<uint8_t> d = {40, 0, 0, 0};
  for (int32_t v : {width, height})
    for (int i = 0; i < 4; i++) d.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  d.insert(d.end(), {1, 0, 24, 0});
  d.resize(40, 0);
  d.insert(d.end(), {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
  return d;
}

void ExpectQuadrants(const PictureCanvas& c) {
  EXPECT_EQ(c.At(50, 50), kRed);
  EXPECT_EQ(c.At(150, 50), kWhite);
  EXPECT_EQ(c.At(50, 150), kBlue);
  EXPECT_EQ(c.At(150, 150), kGreen);
}

TEST_F(MetafileRecords, WindowsMetafileRegionAsTheClip) {
  PictureCanvas c(200, 200);
  WmfBuilder b;
  NullPenAndBrush(b, kRedRef);
  // two scans: y 0..25 with x 0..50, y 25..50 with x 0..25 and 40..50
  b.Record(kCreateRegion,
           {0, 6, 0, 0, 0, 2, 4, 0, 0, 50, 50, 2, 0, 25, 0, 50, 2, 4, 25, 50, 0, 25, 40, 50, 4});
  // The region follows pen and brush and so is object 2. Selecting it makes it the clip for the
  // rectangle over the whole window.
  b.Record(kSelectClipRegion, {2}).Record(kRectangle, {100, 100, 0, 0});
  ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
  // In pixels the first scan is 100 x 50, and the second is split into 50 x 50 and 20 x 50. The
  // point 60,60 below falls into the gap between those two.
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 200, 200)), 100u * 50u + 50u * 50u + 20u * 50u);
  EXPECT_EQ(c.At(60, 60), kWhite);
  EXPECT_EQ(c.At(90, 90), kRed);
}

TEST_F(MetafileRecords, BitmapsStretchedWithTheirBottomRowLast) {
  std::vector<uint8_t> dib = Dib();
  {
    PictureCanvas c(200, 200);
    // Offsets count from the start of the record, including its 8 bytes of type and size. These 18
    // words end at byte 80, where the bitmap header begins; its pixels follow 40 bytes later, at
    // 120.
    std::vector<uint32_t> w = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 100, 100};
    std::vector<uint32_t> bits = Words32(dib);
    w.insert(w.end(), bits.begin(), bits.end());
    ASSERT_TRUE(
        Play(EmfBuilder(1000, 1000).Record(kEmrStretchDIBits, w).Finish(), c.dc, TRect(0, 0, 200, 200)));
    ExpectQuadrants(c);
  }
  {
    PictureCanvas c(200, 200);
    // The raster operation comes low word first, then the usage, and the sizes and positions as y
    // before x. There are no offsets here: the bitmap follows directly.
    std::vector<uint16_t> w = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 100, 0, 0};
    std::vector<uint16_t> bits = Words16(dib);
    w.insert(w.end(), bits.begin(), bits.end());
    ASSERT_TRUE(Play(WmfBuilder().Record(kSetWindowExt, {100, 100}).Record(kStretchDib, w).Finish(), c.dc,
                     TRect(0, 0, 200, 200)));
    ExpectQuadrants(c);
  }
}

TEST_F(MetafileRecords, TextInTheTextColourWithinItsBox) {
  {
    PictureCanvas c(200, 200);
    EmfBuilder b(1000, 1000);
    std::vector<uint32_t> font = {1, uint32_t(-30), 0, 0, 0, 400, 0, 0, 0};
    std::vector<uint32_t> face = Utf16Words("Liberation Sans");
    font.insert(font.end(), face.begin(), face.end());
    font.resize(1 + 23, 0);
    b.Record(kEmrCreateFont, font).Record(kEmrSelect, {1}).Record(kEmrSetTextColor, {kBlueRef});
    b.Record(kEmrSetBkMode, {1});
    // bounds, graphics mode, scales, then the text: reference, count, string offset, options,
    // rectangle, spacing offset; the string at 76
    b.Record(kEmrExtTextOutW, {0, 0, 0, 0, 1, 0, 0, 10, 10, 2, 76, 0, 0, 0, 0, 0, 0, Utf16Words("HH")[0]});
    ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
    // 30 units high at twice the size: 60 pixels from 20, 20; two letters about 90 wide
    EXPECT_GT(c.Count(kBlue, TRect(20, 20, 120, 80)), 500u);
    // The same count over the whole canvas and over the box means that no letter pixel lies
    // outside it.
    EXPECT_EQ(c.Count(kBlue, TRect(0, 0, 200, 200)), c.Count(kBlue, TRect(20, 20, 120, 80)));
  }
  {
    PictureCanvas c(200, 200);
    WmfBuilder b;
    b.Record(kSetWindowExt, {100, 100}).Record(kSetBkColor, {int32_t(kRedRef), 0});
    std::vector<uint16_t> font = {uint16_t(-15), 0, 0, 0, 400, 0, 0, 0, 0};
    std::vector<uint16_t> face = AnsiWords("Liberation Sans");
    font.insert(font.end(), face.begin(), face.end());
    font.resize(25, 0);
    b.Record(kCreateFont, font).Record(kSelect, {0});
    // y, x, count, ETO_OPAQUE, the box (left, top, right, bottom), the text
    std::vector<uint16_t> text = {10, 10, 2, 2, 60, 60, 90, 90};
    std::vector<uint16_t> chars = AnsiWords("HH");
    text.insert(text.end(), chars.begin(), chars.end());
    b.Record(kExtTextOut, text);
    ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
    // The box is filled with the background colour, 60..90 units becoming 120..180 pixels. The
    // text starts at 20, 20, well away from it, so the full count is not broken by letters.
    EXPECT_EQ(c.Count(kRed, TRect(120, 120, 180, 180)), 60u * 60u);  // the opaque box
    EXPECT_GT(c.Count(0x000000, TRect(20, 20, 100, 80)), 50u);       // the text, black
  }
}

TEST_F(MetafileRecords, ContextStateIsUntouchedAndItsClipHonoured) {
  PictureCanvas c(200, 200);
  c.dc.SetMapMode(MM_ANISOTROPIC);
  c.dc.SetWindowExt(TSize(100, 100));
  c.dc.SetViewportExt(TSize(100, 100));
  c.dc.SetTextColor(RGB(1, 2, 3));
  c.dc.SetBkMode(TRANSPARENT);
  c.dc.IntersectClipRect(TRect(0, 0, 120, 120));
  TBrush brush(RGB(9, 9, 9));
  c.dc.SelectObject(brush);
  // The pen is not set by the test, so its handle is noted before playing to be compared
  // afterwards.
  HGDIOBJ pen = c.dc.GetCurrentObject(OBJ_PEN);
  EmfBuilder b = RedBrushEmf();
  b.Record(kEmrSetMapMode, {8}).Record(kEmrSetTextColor, {kBlueRef}).Record(kEmrSetBkMode, {2});
  // Two saves without a restore: the player has to unwind them itself, or the context would be
  // left with a deeper stack and the picture's state.
  b.Record(kEmrSaveDC, {}).Record(kEmrSaveDC, {}).Record(kEmrRectangle, {0, 0, 100, 100});
  ASSERT_TRUE(Play(b.Finish(), c.dc, TRect(0, 0, 200, 200)));
  EXPECT_EQ(c.At(119, 119), kRed);
  EXPECT_EQ(c.At(120, 120), kWhite);  // outside the context's clip
  EXPECT_EQ(c.dc.GetMapMode(), MM_ANISOTROPIC);
  EXPECT_EQ(c.dc.GetWindowExt(), TSize(100, 100));
  EXPECT_EQ(c.dc.GetTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(c.dc.GetBkMode(), TRANSPARENT);
  EXPECT_EQ(c.dc.GetCurrentObject(OBJ_BRUSH), brush.GetHandle());
  EXPECT_EQ(c.dc.GetCurrentObject(OBJ_PEN), pen);
  EXPECT_EQ(c.dc.GetClipBox(), TRect(0, 0, 120, 120));
}

TEST_F(MetafileRecords, NothingPlaysWhenNothingIsLoaded) {
  PictureCanvas c(200, 200);
  TMetafile pic;
  std::vector<uint8_t> good = RedBrushEmf().Record(kEmrRectangle, {0, 0, 100, 100}).Finish();
  ASSERT_TRUE(pic.LoadBytes(good.data(), good.size()));
  // 50 bytes do not even hold the enhanced header, so this load fails and must also drop the
  // picture loaded before.
  std::vector<uint8_t> bad(good.begin(), good.begin() + 50);
  EXPECT_FALSE(pic.LoadBytes(bad.data(), bad.size()));
  EXPECT_FALSE(pic.Play(c.dc, TRect(0, 0, 200, 200)));  // never the old picture
  EXPECT_EQ(c.Count(kRed, TRect(0, 0, 200, 200)), 0u);
  // With a picture loaded again, the false below can only come from the target's zero width.
  ASSERT_TRUE(pic.LoadBytes(good.data(), good.size()));
  EXPECT_FALSE(pic.Play(c.dc, TRect(0, 0, 0, 200)));  // an empty target
}

// Damaged records: each is skipped, reading nothing outside itself, and the records after it play.
// Every damaged record would draw (blue) in the lower right quarter; the last record draws red in
// the upper left.
struct DamagedRecord {
  const char* what;
  std::vector<uint8_t> bytes;
  bool intact = false;  // the same record undamaged, to show that it would draw
};

std::vector<DamagedRecord> DamagedRecords() {
  std::vector<DamagedRecord> out;
  // Puts one record between a blue and a red part. The record is drawn with the blue brush if it
  // is taken at all, and the red rectangle appears only if the player finds its place again after
  // it.
  auto emf = [&](const char* what, uint32_t type, std::vector<uint32_t> words) {
    EmfBuilder b(1000, 1000, 8);
    b.Record(kEmrCreateBrush, {2, 0, kBlueRef, 0}).Record(kEmrSelect, {2}).Record(kEmrSelect, {kNullPen});
    b.Record(type, words);
    b.Record(kEmrCreateBrush, {1, 0, kRedRef, 0})
        .Record(kEmrSelect, {1})
        .Record(kEmrRectangle, {0, 0, 50, 50});
    out.push_back({what, b.Finish()});
  };
  emf("polygon whole", kEmrPolygon, {0, 0, 0, 0, 3, 60, 60, 90, 60, 90, 90});
  out.back().intact = true;
  emf("polygon count beyond its points", kEmrPolygon, {0, 0, 0, 0, 1000, 60, 60, 90, 60, 90, 90});
  // Eight bytes a point make 0xFFFFFFF8 in 32 bits, and added to the points' offset 28 this wraps
  // to 20, seemingly inside the record.
  emf("polygon count at the top of the range", kEmrPolygon, {0, 0, 0, 0, 0xFFFFFFFF, 60, 60, 90, 60, 90, 90});
  emf("polypolygon with more polygons than the record", kEmrPolyPolygon,
      {0, 0, 0, 0, 0x40000000, 3, 3, 60, 60, 90, 60, 90, 90});
  // The first polygon is complete on its own, yet nothing of it may be drawn, since the second
  // count reaches far beyond the record.
  emf("polypolygon counts beyond the points", kEmrPolyPolygon,
      {0, 0, 0, 0, 2, 3, 3, 1000, 60, 60, 90, 60, 90, 90});
  emf("text string past the record", kEmrExtTextOutW,
      {0, 0, 0, 0, 1, 0, 0, 60, 60, 2, 4000, 0, 0, 0, 0, 0, 0, 0x480048});
  emf("text count at the top of the range", kEmrExtTextOutW,
      {0, 0, 0, 0, 1, 0, 0, 60, 60, 0xFFFFFFFF, 76, 0, 0, 0, 0, 0, 0, 0x480048});
  emf("bitmap bits past the record", kEmrStretchDIBits,
      {0, 0, 0, 0, 60, 60, 0, 0, 2, 2, 80, 40, 1000, 16, 0, 0x00CC0020, 40, 40});
  // The offsets and the 16 bytes of pixels are right here; only the width and height in the
  // bitmap's own header ask for more than there is.
  std::vector<uint32_t> w = {0, 0, 0, 0, 60, 60, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0x00CC0020, 40, 40};
  std::vector<uint32_t> big = Words32(Dib(1000, 1000));
  w.insert(w.end(), big.begin(), big.end());
  emf("bitmap larger than its bits", kEmrStretchDIBits, w);
  emf("bitmap header past the record", kEmrStretchDIBits,
      {0, 0, 0, 0, 60, 60, 0, 0, 2, 2, 0xFFFFFFF0, 40, 80, 16, 0, 0x00CC0020, 40, 40});
  emf("rectangle cut short", kEmrRectangle, {60, 60});
  emf("unknown record", 250, {60, 60, 90, 90});
  // objects outside the table (8 handles): the red brush stays, nothing blue
  auto emfObjects = [&](const char* what, std::vector<std::pair<uint32_t, std::vector<uint32_t>>> records) {
    EmfBuilder b(1000, 1000, 8);
    // The red brush is selected before the records under test. A bad create or select must leave
    // it in place, so the rectangle at the end comes out red.
    b.Record(kEmrCreateBrush, {1, 0, kRedRef, 0}).Record(kEmrSelect, {1}).Record(kEmrSelect, {kNullPen});
    for (auto& [type, words] : records) b.Record(type, words);
    b.Record(kEmrRectangle, {0, 0, 50, 50});
    out.push_back({what, b.Finish()});
  };
  // With 8 handles the last usable number is 7, so 8 is the first one outside.
  emfObjects("brush created outside the table", {{kEmrCreateBrush, {8, 0, kBlueRef, 0}}, {kEmrSelect, {8}}});
  emfObjects("brush created in the reserved slot",
             {{kEmrCreateBrush, {0, 0, kBlueRef, 0}}, {kEmrSelect, {0}}});
  emfObjects("select far outside the table", {{kEmrSelect, {0x7FFFFFFF}}, {kEmrDelete, {0x7FFFFFFF}}});
  emfObjects("select of a deleted object",
             {{kEmrCreateBrush, {3, 0, kBlueRef, 0}}, {kEmrDelete, {3}}, {kEmrSelect, {3}}});

  auto wmf = [&](const char* what, uint16_t function, std::vector<uint16_t> words) {
    WmfBuilder b(8);
    NullPenAndBrush(b, kBlueRef);
    b.Record(function, words);
    // This selects slot 2, so the red brush has to land there. A damaged record that creates an
    // object, like the region further down, must therefore not use up a slot.
    b.Record(kCreateBrush, {0, 0xFF, 0, 0}).Record(kSelect, {2}).Record(kRectangle, {50, 50, 0, 0});
    out.push_back({what, b.Finish()});
  };
  wmf("wmf polygon whole", kPolygon, {3, 60, 60, 90, 60, 90, 90});
  out.back().intact = true;
  wmf("wmf polygon count beyond its points", kPolygon, {1000, 60, 60, 90, 60, 90, 90});
  // Read as a signed 16-bit number, 0x8000 is -32768; read as unsigned, it is far more points than
  // the record has.
  wmf("wmf polygon count negative", kPolygon, {0x8000, 60, 60, 90, 60, 90, 90});
  wmf("wmf polypolygon counts beyond the points", kPolyPolygon, {2, 3, 900, 60, 60, 90, 60, 90, 90});
  wmf("wmf polypolygon more polygons than the record", kPolyPolygon, {0xFFFF, 3, 60, 60, 90, 60, 90, 90});
  wmf("wmf text count beyond the record", kTextOut, {5000, 0x4848, 60, 60});
  wmf("wmf extended text count beyond the record", kExtTextOut, {60, 60, 3000, 0, 0x4848});
  std::vector<uint16_t> dib = {0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 60, 60};
  std::vector<uint16_t> bigDib = Words16(Dib(1000, 1000));
  dib.insert(dib.end(), bigDib.begin(), bigDib.end());
  wmf("wmf bitmap larger than its bits", kStretchDib, dib);
  wmf("wmf rectangle cut short", kRectangle, {90, 90});
  wmf("wmf unknown record", 0x0999, {90, 90, 60, 60});
  // a region whose scans claim more than the record holds, then selected as the clip
  wmf("wmf region scans beyond the record", kCreateRegion,
      {0, 6, 0, 0, 100, 200, 0, 0, 100, 100, 1, 0, 100, 40, 0});
  {
    WmfBuilder b(4);
    NullPenAndBrush(b, kRedRef);
    // the table has 4 slots: the fifth object has none, and selects outside it do nothing
    b.Record(kCreateBrush, {0, 0, 0xFF, 0})
        .Record(kCreateBrush, {0, 0, 0xFF, 0})
        .Record(kCreateBrush, {0, 0, 0xFF, 0});
    // None of these numbers has a slot, so the red brush stays selected and no clip is set. The
    // three brushes created above are blue, and one of them in use would show.
    b.Record(kSelect, {4})
        .Record(kSelect, {0xFFFF})
        .Record(kDelete, {0xFFFF})
        .Record(kSelectClipRegion, {60});
    b.Record(kRectangle, {50, 50, 0, 0});
    out.push_back({"wmf objects outside the table", b.Finish()});
  }
  return out;
}

TEST_F(MetafileRecords, DamagedRecordsAreSkippedAndTheRestPlays) {
  for (const DamagedRecord& d : DamagedRecords()) {
    SCOPED_TRACE(d.what);
    PictureCanvas c(200, 200);
    ASSERT_TRUE(Play(d.bytes, c.dc, TRect(0, 0, 200, 200)));
    // The 50 x 50 unit rectangle drawn last, doubled. An exact count also fails if a damaged
    // record left a clip behind or painted over it.
    EXPECT_EQ(c.Count(kRed, TRect(0, 0, 200, 200)), 100u * 100u);
    // The whole polygon is a right triangle with sides of 60 pixels, about 1800 in area, so 1000
    // leaves room for its edges. It proves that the damaged versions would have been visible.
    if (d.intact)
      EXPECT_GT(c.Count(kBlue, TRect(100, 100, 200, 200)), 1000u);
    else
      EXPECT_EQ(c.Count(kBlue, TRect(0, 0, 200, 200)), 0u);
  }
}

}  // namespace
