/*
 * Sets the starting values of a control's font record and moves the record to and from a page
 * stream. WriteFontBlock and ReadFontBlock share one fixed field order, so a change to one needs
 * the same change in the other.
 */
#include "pages/TFontData.h"

#include <cstring>

#include "pages/QORCtrl.h"
#include "platform/store/ObjectStream.h"

TFontData::TFontData() {
  Flags = CF_EFFECTS | CF_FORCEFONTEXIST;
  Error = 0;
  DC = nullptr;
  LogFont = LOGFONT{};
  PointSize = 10;
  Color = 0;
  Style = nullptr;
  FontType = 0;
  SizeMin = 0;
  SizeMax = 127;
}

TFontData TFontData::TextLinkDefaults() {
  TFontData f;
  // Added to the constructor's flags, not replacing them: the chooser starts from LogFont and
  // keeps to SizeMin and SizeMax.
  f.Flags |= CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
  // Tenths of a point, so 240 is 24 points.
  f.PointSize = 240;
  CopyField(f.LogFont.lfFaceName, "Arial");
  f.LogFont.lfWeight = 700;
  f.LogFont.lfUnderline = 0;
  f.SizeMin = 0;
  return f;
}

void WriteFontBlock(opstream& os, const TFontData& font) {
  const LOGFONT& lf = font.LogFont;
  os.WriteWord32(font.Flags);
  os.WriteInt(font.PointSize);
  os.WriteWord32(font.Color & 0x00FFFFFF);  // palette and system bits resolved away
  os.WriteWord16(font.FontType);
  os.WriteInt(font.SizeMin);
  os.WriteInt(font.SizeMax);
  // Signed fields travel as their 32-bit pattern: a height of -16 is stored as 0xFFFFFFF0 and read
  // back as -16.
  for (int32_t v : {lf.lfHeight, lf.lfWidth, lf.lfEscapement, lf.lfOrientation, lf.lfWeight})
    os.WriteWord32(uint32_t(v));
  for (uint8_t b : {lf.lfItalic, lf.lfUnderline, lf.lfStrikeOut, lf.lfCharSet, lf.lfOutPrecision,
                    lf.lfClipPrecision, lf.lfQuality, lf.lfPitchAndFamily})
    os.WriteByte(b);
  WriteStreamString(os, lf.lfFaceName);
}

// Error, DC and Style are not in the block, so they keep whatever the record passed in already
// held.
void ReadFontBlock(ipstream& is, TFontData& font) {
  LOGFONT& lf = font.LogFont;
  font.Flags = is.ReadWord32();
  font.PointSize = is.ReadInt();
  font.Color = is.ReadWord32();
  font.FontType = is.ReadWord16();
  font.SizeMin = is.ReadInt();
  font.SizeMax = is.ReadInt();
  for (int32_t* v : {&lf.lfHeight, &lf.lfWidth, &lf.lfEscapement, &lf.lfOrientation, &lf.lfWeight})
    *v = int32_t(is.ReadWord32());
  for (uint8_t* b : {&lf.lfItalic, &lf.lfUnderline, &lf.lfStrikeOut, &lf.lfCharSet, &lf.lfOutPrecision,
                     &lf.lfClipPrecision, &lf.lfQuality, &lf.lfPitchAndFamily})
    *b = is.ReadByte();
  ReadStreamString(is, lf.lfFaceName, sizeof lf.lfFaceName);
}
