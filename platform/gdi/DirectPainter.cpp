/*
 * Looks up a bitmap's image and keeps one painter open on it from construction to destruction. The
 * shape calls set their own pen and brush each time, so they don't depend on one another; what
 * carries over between calls is the scale. Shapes go through the painter's transform, while text
 * is placed by it but sized and drawn in device pixels.
 */
#include "platform/gdi/DirectPainter.h"

#include <QPainter>
#include <QPolygon>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiTable.h"
#include "platform/window/WindowImpl.h"

// Shares ownership of the image, so deleting the bitmap's handle doesn't pull the pixels from
// under the painter. The image is declared first because members are destroyed in reverse order
// and the painter has to go before it.
struct TDirectPainter::TImpl {
  std::shared_ptr<QImage> image;
  QPainter painter;
  double sy = 1;
};

namespace {
QColor Color(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
QRect Rect(const TRect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}
}  // namespace

TDirectPainter::TDirectPainter(TBitmap& bitmap) : impl_(std::make_unique<TImpl>()) {
  auto o = gdi::Lookup(bitmap.GetHandle());
  // Leaves the painter inactive, which is what IsValid reports.
  if (!o || o->type != OBJ_BITMAP || !o->bitmap.image) return;
  impl_->image = o->bitmap.image;
  impl_->painter.begin(impl_->image.get());
}

TDirectPainter::~TDirectPainter() {
  if (impl_->painter.isActive()) impl_->painter.end();
}

bool TDirectPainter::IsValid() const {
  return impl_->painter.isActive();
}

// Replaces the earlier scale and doesn't multiply with it. The vertical factor is kept apart for
// sizing text.
void TDirectPainter::SetScale(double sx, double sy) {
  impl_->painter.setTransform(QTransform::fromScale(sx, sy));
  impl_->sy = sy;
}

void TDirectPainter::FillRect(const TRect& r, COLORREF color) {
  impl_->painter.fillRect(Rect(r), Color(color));
}

void TDirectPainter::Rectangle(const TRect& r, COLORREF pen, COLORREF brush) {
  // A pen of width 0 is cosmetic in Qt: one pixel wide whatever the scale.
  impl_->painter.setPen(QPen(Color(pen), 0));
  impl_->painter.setBrush(Color(brush));
  impl_->painter.drawRect(Rect(r));
}

void TDirectPainter::Ellipse(const TRect& r, COLORREF pen, COLORREF brush) {
  impl_->painter.setPen(QPen(Color(pen), 0));
  impl_->painter.setBrush(Color(brush));
  impl_->painter.drawEllipse(Rect(r));
}

void TDirectPainter::RoundRect(const TRect& r, const TSize& corner, COLORREF pen, COLORREF brush) {
  impl_->painter.setPen(QPen(Color(pen), 0));
  impl_->painter.setBrush(Color(brush));
  // The corner gives the full width and height of the rounding ellipse, Qt wants radii: 10 becomes
  // 5.
  impl_->painter.drawRoundedRect(Rect(r), corner.cx / 2.0, corner.cy / 2.0);
}

void TDirectPainter::Polygon(const TPoint* points, int count, COLORREF pen, COLORREF brush) {
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
  impl_->painter.setPen(QPen(Color(pen), 0));
  impl_->painter.setBrush(Color(brush));
  impl_->painter.drawPolygon(poly, Qt::WindingFill);
}

void TDirectPainter::Text(int x, int y, const char* text, const LOGFONT& font, COLORREF color) {
  QFont f(QString::fromStdString(GetMappedFontFamily(font.lfFaceName, font.lfPitchAndFamily)));
  // A height of -12 at a scale of 1.5 gives 18 pixels; the sign is ignored here.
  f.setPixelSize(std::max(1, int(std::abs(font.lfHeight) * impl_->sy + 0.5)));
  f.setWeight(QFont::Weight(std::clamp<int>(font.lfWeight ? font.lfWeight : 400, 100, 900)));
  QTransform t = impl_->painter.transform();
  impl_->painter.setFont(f);
  impl_->painter.setPen(Color(color));
  QPointF at = t.map(QPointF(x, y));
  // The position was mapped by hand above. The transform must be put back afterwards, or later
  // shapes would lose their scale.
  impl_->painter.resetTransform();  // text in device pixels, as the contexts draw it
  impl_->painter.drawText(at + QPointF(0, QFontMetrics(f).ascent()), FromBytes(text));
  impl_->painter.setTransform(t);
}
