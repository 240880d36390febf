/*
 * Turns registered picture resources into Qt images, icons and cursors, and into plain pixel
 * arrays. Character pixmaps go through PixmapToImage, which refuses one that CheckPixmap faults;
 * step drawings are replayed by DrawStep on a transparent canvas. The loaders that take an id look
 * the resource up and then use one of these two paths. The Render functions pass the result
 * through ToBits, so a failure travels as a null QImage and comes out as an empty TImageBits.
 */
#include "platform/services/ResourceImages.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygon>

#include "platform/window/WindowImpl.h"

QColor ColorFromRef(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QImage PixmapToImage(const TPixmapRes& pixmap) {
  // Once this passes, each row is exactly width characters long and each key is in the palette, so
  // the loops below index without bounds tests.
  if (!CheckPixmap(pixmap).empty()) return {};
  QRgb lut[256];
  for (QRgb& v : lut) v = 0;
  // The uint8_t cast keeps a key above 127 from becoming a negative index where char is signed. If
  // a key is listed twice, the later entry wins.
  for (const TPaletteEntry& e : pixmap.palette)
    lut[uint8_t(e.key)] = e.color == CLR_NONE ? qRgba(0, 0, 0, 0) : ColorFromRef(e.color).rgba();
  QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
  for (int y = 0; y < pixmap.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < pixmap.width; ++x) line[x] = lut[uint8_t(pixmap.rows[y][x])];
  }
  return image;
}

namespace {

QRect ToRect(const RECT& r) {
  // A RECT leaves out its right and bottom edges, while QRect's corner points are inclusive:
  // 0,0,10,10 becomes corners (0,0) and (9,9), still 10 wide.
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

void DrawStep(QPainter& p, const TDrawStep& s) {
  const QRect r = ToRect(s.a);
  const QColor c = ColorFromRef(s.color);
  const bool outline = s.color2 != CLR_NONE;
  switch (s.op) {
    case TDrawOp::Fill:
      p.fillRect(r, c);
      break;
    case TDrawOp::VGradient:
    case TDrawOp::HGradient: {
      QLinearGradient g(r.topLeft(), s.op == TDrawOp::VGradient ? r.bottomLeft() : r.topRight());
      g.setColorAt(0, c);
      g.setColorAt(1, ColorFromRef(s.color2));
      p.fillRect(r, g);
      break;
    }
    case TDrawOp::Frame:
      p.setPen(QPen(c, 1));
      p.setBrush(Qt::NoBrush);
      // With a 1 pixel pen drawRect covers one pixel more than the given size, so a 10 wide rect
      // is passed as 9 and its outline lands on pixels 0 to 9.
      p.drawRect(r.adjusted(0, 0, -1, -1).translated(0, 0));
      break;
    case TDrawOp::Bevel: {
      const QColor shadow = ColorFromRef(s.color2);
      // Each pass moves one pixel inward. The shadow is drawn second, so it takes the bottom-left
      // and top-right corner pixels that both colours touch.
      for (int i = 0; i < std::max(1, s.size); ++i) {
        const QRect b = r.adjusted(i, i, -i, -i);
        p.setPen(c);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(shadow);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
      }
      break;
    }
    case TDrawOp::Line:
      p.setPen(QPen(c, std::max(1, s.size), Qt::SolidLine, Qt::FlatCap));
      // A line reads a as two end points, not as a rectangle, so it must not use the shortened r.
      p.drawLine(s.a.left, s.a.top, s.a.right, s.a.bottom);
      break;
    case TDrawOp::Ellipse:
      p.setPen(outline ? QPen(ColorFromRef(s.color2), std::max(1, s.size)) : QPen(Qt::NoPen));
      p.setBrush(c);
      p.drawEllipse(r);
      break;
    case TDrawOp::Polygon: {
      QPolygon poly;
      for (const POINT& pt : s.points) poly << QPoint(pt.x, pt.y);
      p.setPen(outline ? QPen(ColorFromRef(s.color2), std::max(1, s.size)) : QPen(Qt::NoPen));
      p.setBrush(c);
      p.drawPolygon(poly);
      break;
    }
    case TDrawOp::Text: {
      QFont font(QStringLiteral("DejaVu Sans"));
      font.setPixelSize(std::max(1, s.size));
      font.setBold(s.flags & 1);
      font.setItalic(s.flags & 2);
      p.setFont(font);
      p.setPen(c);
      // Centring is tested first, so flags 4 and 8 together centre the text.
      int align = Qt::AlignVCenter | ((s.flags & 4)   ? Qt::AlignHCenter
                                      : (s.flags & 8) ? Qt::AlignRight
                                                      : Qt::AlignLeft);
      p.drawText(r, align, FromBytes(s.text));
      break;
    }
  }
}

}  // namespace

QImage DrawingToImage(const TDrawingRes& drawing) {
  // The upper limit caps the canvas at 4096 x 4096 pixels of four bytes, 64 MiB.
  if (drawing.width <= 0 || drawing.height <= 0 || drawing.width > 4096 || drawing.height > 4096) return {};
  QImage image(drawing.width, drawing.height, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels; without the fill, places no step touches would show
  // garbage.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TDrawStep& s : drawing.steps) {
    // Keeps a step's pen, brush, font and hint changes from reaching the next step.
    p.save();
    // rectangles and bevels stay on the pixel grid; curves, lines and text are smoothed
    if (s.op == TDrawOp::Fill || s.op == TDrawOp::Frame || s.op == TDrawOp::Bevel)
      p.setRenderHint(QPainter::Antialiasing, false);
    DrawStep(p, s);
    p.restore();
  }
  return image;
}

QImage LoadBitmapImage(int id) {
  // Registering one kind of bitmap removes the other kind under that id, so the order of these
  // look-ups does not decide between them.
  if (const TPixmapRes* pm = FindBitmapPixmap(id)) return PixmapToImage(*pm);
  if (const TDrawingRes* d = FindBitmapDrawing(id)) return DrawingToImage(*d);
  return {};
}

QIcon LoadIconImage(int id) {
  QIcon icon;
  for (const TPixmapRes* pm : FindIconResource(id)) {
    QImage image = PixmapToImage(*pm);
    // An unsound size is skipped and the others still load; when none is usable the icon stays
    // null.
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

bool LoadCursorImage(int id, QCursor* cursor) {
  const TPixmapRes* pm = FindCursorResource(id);
  if (!pm) return false;
  QImage image = PixmapToImage(*pm);
  // On failure the caller's cursor is left as it was.
  if (image.isNull()) return false;
  *cursor = QCursor(QPixmap::fromImage(image), pm->hotX, pm->hotY);
  return true;
}

namespace {

TImageBits ToBits(const QImage& source) {
  TImageBits bits;
  if (source.isNull()) return bits;
  // The copy below reads each pixel as one 0xAARRGGBB value, which holds only for this format.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  bits.width = image.width();
  bits.height = image.height();
  bits.pixels.resize(size_t(bits.width) * size_t(bits.height));
  for (int y = 0; y < bits.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::copy(line, line + bits.width, bits.pixels.begin() + ptrdiff_t(y) * bits.width);
  }
  return bits;
}

}  // namespace

TImageBits RenderPixmap(const TPixmapRes& pixmap) {
  return ToBits(PixmapToImage(pixmap));
}
TImageBits RenderBitmapResource(int id) {
  return ToBits(LoadBitmapImage(id));
}

TImageBits RenderIconResource(int id, int size) {
  // Only an exact square match counts and nothing is scaled: with 16 and 32 registered, asking for
  // 24 gives an empty result.
  for (const TPixmapRes* pm : FindIconResource(id))
    if (pm->width == size && pm->height == size) return RenderPixmap(*pm);
  return {};
}

bool SaveImagePng(const TImageBits& bits, const std::string& path) {
  if (bits.Empty()) return false;
  QImage image(bits.width, bits.height, QImage::Format_ARGB32);
  for (int y = 0; y < bits.height; ++y)
    std::copy(bits.pixels.begin() + ptrdiff_t(y) * bits.width,
              bits.pixels.begin() + ptrdiff_t(y + 1) * bits.width,
              reinterpret_cast<QRgb*>(image.scanLine(y)));
  return image.save(QString::fromStdString(path), "PNG");
}
