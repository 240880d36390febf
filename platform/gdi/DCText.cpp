// TDC: text in the selected font, in device pixels. The font's logical height is turned into
// pixels by the vertical scale, so under an anisotropic mapping text keeps its shape.
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "platform/gdi/DCDrawing.h"
#include "platform/window/WindowImpl.h"

using namespace gdi;

namespace {

constexpr int kDefaultCell = 16;  // a height of 0: the cell height of the system font, in pixels

// The face name may fill its array with no terminator, so the length is bounded before a C string
// is made of it.
std::string FamilyOf(const LOGFONT& lf) {
  std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  return GetMappedFontFamily(face.c_str(), lf.lfPitchAndFamily);
}

// Builds the font in steps that depend on each other: the pixel size has to be settled before the
// stretch, because the stretch is worked out from the average width at that size.
QFont DeviceFont(const TDCCore& c) {
  const LOGFONT& lf = c.state.fontData;
  QFont f(QString::fromStdString(FamilyOf(lf)));
  f.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias : QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  // A weight of 0 means no preference and becomes normal; others are held within 100 to 900.
  f.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 100, 900)));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  int64_t h = lf.lfHeight == 0 ? kDefaultCell : c.ScaleY(lf.lfHeight);
  h = std::clamp<int64_t>(h, 1, 2000);
  if (lf.lfHeight < 0) {
    f.setPixelSize(int(h));  // character (em) height
  } else {
    // If ascent and descent come to 112 at the reference size, a cell of 16 pixels gives 1600 /
    // 112 = 14.3, so the font is set to 14.
    f.setPixelSize(100);  // cell height: scale from a reference size
    QFontMetricsF m(f);
    f.setPixelSize(std::max(1, int(std::lround(100.0 * double(h) / (m.ascent() + m.descent())))));
  }
  if (lf.lfWidth != 0) {
    // The stretch is a percentage of the natural width: 10 pixels wanted where the average is 8
    // gives 125.
    QFontMetricsF m(f);
    double want = double(c.ScaleX(lf.lfWidth));
    if (m.averageCharWidth() > 0)
      f.setStretch(std::clamp(int(std::lround(100 * want / m.averageCharWidth())), 1, 4000));
  }
  return f;
}

// A negative length means the text ends at its zero byte; null gives an empty string.
QString Text(const char* text, int length) {
  if (!text) return QString();
  size_t n = length < 0 ? std::strlen(text) : size_t(length);
  return FromBytes(std::string(text, n));
}

// Subtracting the mapped zero point cancels the origin and abs drops the axis direction, so the
// result is a length, not a position.
int64_t ToLogicalX(const TDCCore& c, int64_t dev) {
  return std::abs(c.ToLogical(dev, 0).x - c.ToLogical(0, 0).x);
}
int64_t ToLogicalY(const TDCCore& c, int64_t dev) {
  return std::abs(c.ToLogical(0, dev).y - c.ToLogical(0, 0).y);
}

// One line of text with its top-left corner at device (x, y).
struct Painter {
  // Draws straight on the image, which must outlive this object. The clip is set before any
  // transform, so it stays in device pixels when the text is rotated.
  Painter(TDCCore& c, QImage& img, const QRegion& clip, const QFont& font) : p(&img) {
    p.setClipRegion(clip);
    p.setFont(font);
    p.setPen(
        QColor(GetRValue(c.state.textColor), GetGValue(c.state.textColor), GetBValue(c.state.textColor)));
    p.setRenderHint(QPainter::TextAntialiasing, font.styleStrategy() != QFont::NoAntialias);
  }
  QPainter p;
};

}  // namespace

bool TDC::TextOut(int x, int y, const char* text, int length) {
  return ExtTextOut(x, y, 0, nullptr, text, length, nullptr);
}

// Works from back to front: the rectangle's fill, the background behind the text, the glyphs, and
// last the current position.
bool TDC::ExtTextOut(int x, int y, UINT options, const TRect* rect, const char* text, int length,
                     const int* dx) {
  Canvas cv(*core_);
  if (!cv.img) return false;
  TDCState& s = core_->state;
  QRegion clip = cv.clip;
  if (rect) {
    P64 a = core_->ToDevice(rect->left, rect->top), b = core_->ToDevice(rect->right, rect->bottom);
    QRegion box = RectPixels(a.x, a.y, b.x, b.y, cv.img->rect());
    // Done before the text is looked at, so an empty string with ETO_OPAQUE still fills the
    // rectangle.
    if (options & ETO_OPAQUE) FillPixels(cv, box, SolidInk(s.bkColor, R2_COPYPEN));
    if (options & ETO_CLIPPED) clip &= box;
  }
  QString str = Text(text, length);
  if (str.isEmpty()) return true;
  QFont font = DeviceFont(*core_);
  QFontMetrics m(font);
  // Advances: the font's own, or the caller's (logical, turned into pixels).
  std::vector<int> adv(size_t(str.size()));
  int width = 0;
  for (int i = 0; i < str.size(); ++i) {
    // dx is indexed by the characters of the converted string, so it needs an entry for each of
    // them.
    adv[size_t(i)] = dx ? int(core_->ScaleX(dx[i])) : m.horizontalAdvance(str[i]);
    width += adv[size_t(i)];
  }
  // The string measured whole can differ from the sum of its characters, through kerning for
  // example, and it is drawn whole below when dx is null.
  if (!dx) width = m.horizontalAdvance(str);
  bool updateCp = s.textAlign & TA_UPDATECP;
  P64 origin = updateCp ? core_->ToDevice(s.current.x, s.current.y) : core_->ToDevice(x, y);
  int64_t left = origin.x, top = origin.y;
  // The alignment values share bits: TA_CENTER is 6 and includes TA_RIGHT, 2; TA_BASELINE is 24
  // and includes TA_BOTTOM, 8. Each field is therefore masked out and compared whole, not tested
  // bit by bit.
  UINT h = s.textAlign & (TA_CENTER | TA_RIGHT), v = s.textAlign & TA_BASELINE;
  if (h == TA_RIGHT) left -= width;
  if (h == TA_CENTER) left -= width / 2;
  if (v == TA_BOTTOM) top -= m.height();
  if (v == TA_BASELINE) top -= m.ascent();
  if (s.bkMode == OPAQUE)
    FillPixels(cv, RectPixels(left, top, left + width, top + m.height(), cv.img->rect()) & clip,
               SolidInk(s.bkColor, R2_COPYPEN));
  {
    Painter pt(*core_, *cv.img, clip, font);
    // The escapement is in tenths of a degree, counterclockwise, while Qt turns clockwise: 900
    // becomes a rotation by -90. Translating first makes the reference point the centre of the
    // turn.
    double esc = core_->state.fontData.lfEscapement / 10.0;
    pt.p.translate(double(origin.x), double(origin.y));
    if (esc != 0) pt.p.rotate(-esc);
    // Relative to the reference point, and on the baseline, where drawText expects it. With
    // TA_BASELINE top is already one ascent above the origin, so y comes out as 0.
    QPointF at(double(left - origin.x), double(top - origin.y + m.ascent()));
    if (!dx) {
      pt.p.drawText(at, str);
    } else {
      for (int i = 0; i < str.size(); ++i) {
        pt.p.drawText(at, QString(str[i]));
        at.rx() += adv[size_t(i)];
      }
    }
  }
  // Right-aligned text moves the current position left by its width and left-aligned text moves it
  // right; centred text leaves it alone.
  if (updateCp) {
    int64_t lw = ToLogicalX(*core_, width);
    if (h == TA_RIGHT) s.current.x = Clamp32(int64_t(s.current.x) - lw);
    if (h == TA_LEFT) s.current.x = Clamp32(int64_t(s.current.x) + lw);
  }
  return true;
}

namespace {
// A DrawText line without its prefix marks ('&' before a character; "&&" is one '&').
QString StripPrefix(const QString& line) {
  // A mark is skipped and the character after it is copied unseen, so "&File" gives "File" and
  // "A&&B" gives "A&B". A lone mark at the end is dropped.
  QString out;
  for (int i = 0; i < line.size(); ++i) {
    if (line[i] == '&' && i + 1 < line.size())
      ++i;
    else if (line[i] == '&')
      continue;
    out += line[i];
  }
  return out;
}

QStringList Lines(const QString& text, UINT format, const QFontMetrics& m, int width) {
  if (format & DT_SINGLELINE) {
    // Each break character becomes a space of its own, so a CR LF pair leaves two.
    QString one = text;
    one.replace('\r', ' ').replace('\n', ' ');
    return {one};
  }
  QStringList out;
  for (QString para : text.split('\n')) {
    if (para.endsWith('\r')) para.chop(1);
    if (!(format & DT_WORDBREAK)) {
      out << para;
      continue;
    }
    QString line;
    for (const QString& word : para.split(' ')) {
      QString next = line.isEmpty() ? word : line + ' ' + word;
      // The test needs a non-empty line, so a word wider than the rectangle is put on a line by
      // itself and not broken.
      if (!line.isEmpty() && m.horizontalAdvance(next) > width) {
        out << line;
        line = word;
      } else {
        line = next;
      }
    }
    // Runs for an empty paragraph too, so blank lines keep their height.
    out << line;
  }
  return out;
}
}  // namespace

// Splits and measures the lines first, then either reports the size or draws. Both ways return the
// text's height in logical units.
int TDC::DrawText(const char* text, int length, TRect& rect, UINT format) {
  Canvas cv(*core_);
  if (!cv.img) return 0;
  QString str = Text(text, length);
  if (!(format & DT_NOPREFIX)) str = StripPrefix(str);
  QFont font = DeviceFont(*core_);
  QFontMetrics m(font);
  P64 a = core_->ToDevice(rect.left, rect.top), b = core_->ToDevice(rect.right, rect.bottom);
  // The width is kept at 1 or more so that an empty or reversed rectangle still gives a usable
  // wrapping width.
  QStringList lines = Lines(str, format, m, int(std::max<int64_t>(b.x - a.x, 1)));
  int64_t height = int64_t(lines.size()) * m.height(), widest = 0;
  for (const QString& l : lines) widest = std::max<int64_t>(widest, m.horizontalAdvance(l));
  // Draws nothing: left and top stay, and right and bottom are moved to fit the text.
  if (format & DT_CALCRECT) {
    rect.right = Clamp32(int64_t(rect.left) + ToLogicalX(*core_, widest));
    rect.bottom = Clamp32(int64_t(rect.top) + ToLogicalY(*core_, height));
    return int(ToLogicalY(*core_, height));
  }
  int64_t top = a.y;
  // Vertical placement applies to single lines only. In a rectangle 100 pixels high, a line of 20
  // is centred 40 below the top; if both flags are given, DT_BOTTOM wins.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) top = a.y + ((b.y - a.y) - height) / 2;
    if (format & DT_BOTTOM) top = b.y - height;
  }
  QRegion clip = cv.clip;
  if (!(format & DT_NOCLIP)) clip &= RectPixels(a.x, a.y, b.x, b.y, cv.img->rect());
  const TDCState& s = core_->state;
  Painter pt(*core_, *cv.img, clip, font);
  for (const QString& l : lines) {
    int64_t w = m.horizontalAdvance(l), left = a.x;
    // Text wider than the rectangle makes the offset negative and sticks out equally on both
    // sides, up to the clip.
    if (format & DT_CENTER) left = a.x + ((b.x - a.x) - w) / 2;
    if (format & DT_RIGHT) left = b.x - w;
    if (s.bkMode == OPAQUE)
      pt.p.fillRect(QRect(int(left), int(top), int(w), m.height()),
                    QColor(GetRValue(s.bkColor), GetGValue(s.bkColor), GetBValue(s.bkColor)));
    pt.p.drawText(QPointF(double(left), double(top + m.ascent())), l);
    top += m.height();
  }
  return int(ToLogicalY(*core_, height));
}

TSize TDC::GetTextExtent(const char* text, int length) const {
  if (!core_->valid) return TSize();
  QFontMetrics m(DeviceFont(*core_));
  int w = m.horizontalAdvance(Text(text, length));
  return TSize(Clamp32(ToLogicalX(*core_, w)), Clamp32(ToLogicalY(*core_, m.height())));
}

// size is written even on failure, with the default TSize of an invalid context.
bool TDC::GetTextExtentPoint(const char* text, int length, TSize& size) const {
  size = GetTextExtent(text, length);
  return core_->valid;
}

bool TDC::GetTextMetrics(TEXTMETRIC& tm) const {
  if (!core_->valid) return false;
  QFont f = DeviceFont(*core_);
  QFontMetrics m(f);
  const LOGFONT& lf = core_->state.fontData;
  tm = TEXTMETRIC();
  tm.tmHeight = Clamp32(ToLogicalY(*core_, m.height()));
  tm.tmAscent = Clamp32(ToLogicalY(*core_, m.ascent()));
  // Taken as a difference, not measured, so ascent and descent add up to the height exactly after
  // rounding.
  tm.tmDescent = tm.tmHeight - tm.tmAscent;
  // What the cell has beyond the em size, never below 0.
  tm.tmInternalLeading = Clamp32(ToLogicalY(*core_, std::max(0, m.height() - f.pixelSize())));
  tm.tmExternalLeading = Clamp32(ToLogicalY(*core_, std::max(0, m.leading())));
  tm.tmAveCharWidth = Clamp32(ToLogicalX(*core_, m.averageCharWidth()));
  tm.tmMaxCharWidth = Clamp32(ToLogicalX(*core_, m.maxWidth()));
  tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
  tm.tmItalic = lf.lfItalic;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  bool fixed = QFontInfo(f).fixedPitch();
  // Bit 0 is set for a proportional font and clear for a fixed one. The family bits repeat what
  // was asked for; the pitch is that of the font really used.
  tm.tmPitchAndFamily = BYTE((fixed ? 0 : 1) | 4 | (lf.lfPitchAndFamily & 0xF0));
  tm.tmCharSet = lf.lfCharSet;
  return true;
}

// Reports the mapped family, not the requested face. Without a buffer the result counts the
// terminator, with one it does not: "Liberation Sans" gives 16 for null, and a count of 11 copies
// 10 characters and returns 10.
int TDC::GetTextFace(int count, char* face) const {
  std::string family = FamilyOf(core_->state.fontData);
  if (!face || count <= 0) return int(family.size() + 1);
  size_t n = std::min(family.size(), size_t(count - 1));
  std::memcpy(face, family.data(), n);
  face[n] = 0;
  return int(n);
}
