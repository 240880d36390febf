/*
 * Checks how pixmaps, strings and drawing steps turn into pixels and text. Pixmaps are checked and
 * rendered straight from their tables, while strings and drawings are first added under a number
 * and then fetched by it. Expected pixels are written with alpha in the top byte, then red, green
 * and blue.
 */
#include "platform/services/Resources.h"

#include <gtest/gtest.h>

namespace {

const char* const kRows[] = {"k.w", "rrr"};
const TPaletteEntry kPal[] = {
    {'.', CLR_NONE}, {'k', RGB(0, 0, 0)}, {'w', RGB(255, 255, 255)}, {'r', RGB(255, 0, 0)}};

TEST(Resources, PixmapBecomesImageWithTransparency) {
  TPixmapRes pm{3, 2, kPal, kRows, 0, 0};
  EXPECT_EQ(CheckPixmap(pm), "");
  TImageBits image = RenderPixmap(pm);
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.At(0, 0), 0xFF000000u);
  // Only the alpha is compared, which leaves the colour bits of a transparent pixel open.
  EXPECT_EQ(image.At(1, 0) >> 24, 0u);
  // 'r' is a COLORREF with red in its low byte, 0x000000FF; the image holds red in bits 16 to 23.
  EXPECT_EQ(image.At(2, 1), 0xFFFF0000u);
}

TEST(Resources, UnsoundPixmapsAreRefused) {
  const char* const shortRow[] = {"k.", "rrr"};
  const char* const unknownKey[] = {"k.w", "rzr"};
  const char* const missingRow[] = {"k.w", nullptr};
  // Each case breaks one rule: a row shorter than the width, a character without a palette entry,
  // a null row, a zero width, a null row table.
  struct Case {
    TPixmapRes pm;
  } cases[] = {{{3, 2, kPal, shortRow, 0, 0}},
               {{3, 2, kPal, unknownKey, 0, 0}},
               {{3, 2, kPal, missingRow, 0, 0}},
               {{0, 2, kPal, kRows, 0, 0}},
               {{3, 2, kPal, nullptr, 0, 0}}};
  for (const Case& c : cases) {
    EXPECT_NE(CheckPixmap(c.pm), "");
    EXPECT_TRUE(RenderPixmap(c.pm).Empty());
  }
}

TEST(Resources, StringsLoadIntoBoundedBuffers) {
  const TStringRes strings[] = {{9001, "Hello there\nHi"}};
  AddStringResources(strings);
  // Room for five characters and the terminator, so the text is cut to "Hello" and the result, 5,
  // leaves the terminator out.
  char buf[6];
  EXPECT_EQ(LoadString(9001, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Hello");
  EXPECT_EQ(LoadString(9002, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(LoadString(9001, buf, 0), 0);
  EXPECT_EQ(LoadResString(9001), "Hello there\nHi");
}

TEST(Resources, DrawingRendersItsSteps) {
  auto step = [](TDrawOp op, RECT r, COLORREF c) { return TDrawStep{op, r, c, CLR_NONE, 1, 0, nullptr, {}}; };
  // Steps paint in order: red covers the right half of the blue, and the frame comes last, so the
  // corners are black. Right and bottom are exclusive, which puts the last framed pixel at (9, 9).
  const TDrawStep steps[] = {step(TDrawOp::Fill, {0, 0, 10, 10}, RGB(0, 0, 255)),
                             step(TDrawOp::Fill, {5, 0, 10, 10}, RGB(255, 0, 0)),
                             step(TDrawOp::Frame, {0, 0, 10, 10}, RGB(0, 0, 0))};
  const TDrawingRes d{10, 10, steps};
  AddBitmapResource(9100, d);
  TImageBits image = RenderBitmapResource(9100);
  ASSERT_EQ(image.width, 10);
  EXPECT_EQ(image.At(0, 0), 0xFF000000u);
  EXPECT_EQ(image.At(9, 9), 0xFF000000u);
  EXPECT_EQ(image.At(2, 5), 0xFF0000FFu);
  EXPECT_EQ(image.At(7, 5), 0xFFFF0000u);
  EXPECT_TRUE(RenderBitmapResource(9101).Empty());
}

}  // namespace
