#pragma once
// The font record of the text-bearing controls: the font chooser's data record with this program's
// defaults, and its block in the page file.
#include "platform/gdi/ChooseFontDialog.h"

class ipstream;
class opstream;

class TFontData : public TChooseFontDialog::TData {
 public:
  static constexpr size_t FaceNameChars = LF_FACESIZE - 1;  // 31

  // CF_EFFECTS | CF_FORCEFONTEXIST, no DC, every LOGFONT byte 0, 10 tenths of a point, black, sizes
  // 0 to 127.
  TFontData();

  // What the value, text and label links start from: CF_INITTOLOGFONTSTRUCT and CF_LIMITSIZE added,
  // 24 points, bold Arial, not underlined, smallest size 0. The LOGFONT height stays 0 (the face's
  // default height) until the font page stores a font.
  static TFontData TextLinkDefaults();
};

// Flags, point size, colour (as plain RGB), font type, size range, the LOGFONT and the face name;
// the error code, device context and style are not saved. The face name reads at most 31 characters.
void WriteFontBlock(opstream& os, const TFontData& font);
void ReadFontBlock(ipstream& is, TFontData& font);
