/*
 * Checks the font record's two sets of starting values and its stream form. A block laid out by
 * hand is read into a record, which is written out again, so equal bytes show that reader and
 * writer agree on the layout.
 */
#include "pages/TFontData.h"

#include <gtest/gtest.h>

#include "platform/store/ObjectStream.h"
#include "support/LinkTestSupport.h"

namespace {

TEST(TFontDataTest, ChooserDefaultsAndTheTextLinksOwn) {
  TFontData f;
  EXPECT_EQ(f.Flags, 0x10100u);
  EXPECT_EQ(f.Error, 0u);
  EXPECT_EQ(f.DC, nullptr);
  EXPECT_STREQ(f.LogFont.lfFaceName, "");
  EXPECT_EQ(f.LogFont.lfHeight, 0);
  EXPECT_EQ(f.LogFont.lfWeight, 0);
  EXPECT_EQ(f.PointSize, 10);
  EXPECT_EQ(f.Color, 0u);
  EXPECT_EQ(f.Style, nullptr);
  EXPECT_EQ(f.FontType, 0);
  EXPECT_EQ(f.SizeMin, 0);
  EXPECT_EQ(f.SizeMax, 127);

  TFontData t = TFontData::TextLinkDefaults();
  EXPECT_EQ(t.Flags, 0x10100u | 0x40u | 0x2000u);
  EXPECT_EQ(t.PointSize, 240);
  EXPECT_STREQ(t.LogFont.lfFaceName, "Arial");
  EXPECT_EQ(t.LogFont.lfWeight, 700);
  EXPECT_EQ(t.LogFont.lfUnderline, 0);
  EXPECT_EQ(t.LogFont.lfHeight, 0);  // the face's default height until the font page sets one
  EXPECT_EQ(t.Color, 0u);
  EXPECT_EQ(t.SizeMin, 0);
  EXPECT_EQ(t.SizeMax, 127);
}

TEST(TFontDataTest, BlockReadsEveryFieldAndWritesTheSameBytes) {
  PageBytes hand = PageBytes::Current();
  HandFontBlock(hand);
  ipstream is(hand.b);
  TFontData f;
  ReadFontBlock(is, f);
  EXPECT_TRUE(is.good());
  EXPECT_EQ(is.Remaining(), 0u);
  ExpectHandFont(f);
  opstream os;
  WriteFontBlock(os, f);
  EXPECT_EQ(os.Bytes(), hand.b);
}

TEST(TFontDataTest, FaceNameBoundedAndColourWrittenAsPlainRgb) {
  PageBytes hand = PageBytes::Current();
  // lfFaceName holds 31 characters and a terminator, so 9 of the 40 must be dropped. The word
  // 0xCAFE behind the block reads back intact if the reader has passed over those 9 as well.
  HandFontBlock(hand, std::string(40, 'F'));
  hand.Word(0xCAFE);
  ipstream is(hand.b);
  TFontData f;
  ReadFontBlock(is, f);
  EXPECT_EQ(std::string(f.LogFont.lfFaceName), std::string(31, 'F'));
  EXPECT_EQ(is.ReadWord32(), 0xCAFEu);  // the surplus characters were consumed

  f.Color = 0x02000080;  // a palette-relative red
  opstream os;
  WriteFontBlock(os, f);
  ipstream back(os.Bytes());
  TFontData g;
  ReadFontBlock(back, g);
  // The top byte 0x02 is lost in the stream, while the low byte 0x80 stays as red.
  EXPECT_EQ(g.Color, RGB(0x80, 0, 0));
}

}  // namespace
