/*
 * Draws simple shapes and text with a QPainter on an RGB32 image. Begin clears the image and opens
 * the painter, the drawing calls need it open, and End closes it. Each call sets the pen, brush or
 * font it relies on, and Pixel reads the result back.
 */
#include "platform/gdi/PainterBaseline.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {
QColor Colour(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
}  // namespace

struct TPainterBaseline::TImpl {
  // Declared before the painter so that it is destroyed after it; a QPainter must not outlive its
  // device.
  QImage image;
  QPainter painter;
};

TPainterBaseline::TPainterBaseline(int width, int height) : impl_(std::make_unique<TImpl>()) {
  impl_->image = QImage(width, height, QImage::Format_RGB32);
}

TPainterBaseline::~TPainterBaseline() {
  End();
}

void TPainterBaseline::Begin() {
  impl_->image.fill(Qt::white);
  impl_->painter.begin(&impl_->image);
  impl_->painter.setRenderHint(QPainter::Antialiasing, false);
}

void TPainterBaseline::End() {
  if (impl_->painter.isActive()) impl_->painter.end();
}

void TPainterBaseline::Rectangle(const TRect& box, COLORREF fill, COLORREF line) {
  impl_->painter.setPen(QPen(Colour(line), 0));
  impl_->painter.setBrush(Colour(fill));
  // A one-pixel outline makes drawRect cover one column and row more than the given size. With the
  // - 1, a box 10 wide fills exactly 10 columns.
  impl_->painter.drawRect(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
}

void TPainterBaseline::Ellipse(const TRect& box, COLORREF fill, COLORREF line) {
  impl_->painter.setPen(QPen(Colour(line), 0));
  impl_->painter.setBrush(Colour(fill));
  impl_->painter.drawEllipse(QRect(box.left, box.top, box.Width() - 1, box.Height() - 1));
}

void TPainterBaseline::Polygon(const TPoint* points, int count, COLORREF fill, COLORREF line) {
  QPolygon poly;
  for (int i = 0; i < count; i++) poly << QPoint(points[i].x, points[i].y);
  impl_->painter.setPen(QPen(Colour(line), 0));
  impl_->painter.setBrush(Colour(fill));
  impl_->painter.drawPolygon(poly);
}

void TPainterBaseline::Polyline(const TPoint* points, int count, COLORREF line) {
  QPolygon poly;
  for (int i = 0; i < count; i++) poly << QPoint(points[i].x, points[i].y);
  impl_->painter.setPen(QPen(Colour(line), 0));
  impl_->painter.drawPolyline(poly);
}

void TPainterBaseline::Text(int x, int y, const std::string& text, int pixelHeight, COLORREF colour) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelHeight);
  font.setStyleStrategy(QFont::NoAntialias);
  impl_->painter.setFont(font);
  impl_->painter.setPen(Colour(colour));
  // Qt places text by its baseline, so the ascent is added to make y the top of the text.
  impl_->painter.drawText(QPoint(x, y + impl_->painter.fontMetrics().ascent()), QString::fromLatin1(text));
}

uint32_t TPainterBaseline::Pixel(int x, int y) const {
  // Drops the alpha byte. The position must lie within the image.
  return impl_->image.pixel(x, y) & 0xFFFFFF;
}
