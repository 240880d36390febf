// TDC: lines, shapes, paths, rectangles and regions.
#include "platform/gdi/DCCore.h"

bool TDC::MoveTo(int x, int y, TPoint* oldPoint) {
  if (oldPoint) *oldPoint = core_->state.current;
  core_->state.current = TPoint(x, y);
  return true;
}
TPoint TDC::GetCurrentPosition() const {
  return core_->state.current;
}
bool TDC::LineTo(int, int) {
  return false;
}
bool TDC::Polyline(const TPoint*, int) {
  return false;
}
bool TDC::PolylineTo(const TPoint*, int) {
  return false;
}
bool TDC::PolyPolyline(const TPoint*, const int*, int) {
  return false;
}
bool TDC::PolyBezier(const TPoint*, int) {
  return false;
}
bool TDC::PolyBezierTo(const TPoint*, int) {
  return false;
}
bool TDC::Rectangle(int, int, int, int) {
  return false;
}
bool TDC::Ellipse(int, int, int, int) {
  return false;
}
bool TDC::RoundRect(int, int, int, int, int, int) {
  return false;
}
bool TDC::Polygon(const TPoint*, int) {
  return false;
}
bool TDC::PolyPolygon(const TPoint*, const int*, int) {
  return false;
}
bool TDC::Arc(const TRect&, const TPoint&, const TPoint&) {
  return false;
}
bool TDC::Chord(const TRect&, const TPoint&, const TPoint&) {
  return false;
}
bool TDC::Pie(const TRect&, const TPoint&, const TPoint&) {
  return false;
}
COLORREF TDC::SetPixel(int, int, COLORREF) {
  return CLR_INVALID;
}
COLORREF TDC::GetPixel(int, int) const {
  return CLR_INVALID;
}
bool TDC::BeginPath() {
  return false;
}
bool TDC::EndPath() {
  return false;
}
bool TDC::AbortPath() {
  return false;
}
bool TDC::CloseFigure() {
  return false;
}
bool TDC::FillPath() {
  return false;
}
bool TDC::StrokePath() {
  return false;
}
bool TDC::StrokeAndFillPath() {
  return false;
}
bool TDC::SelectClipPath(int) {
  return false;
}
bool TDC::FillRect(const TRect&, const TBrush&) {
  return false;
}
bool TDC::FillRect(const TRect&, HBRUSH) {
  return false;
}
bool TDC::FillSolidRect(const TRect&, COLORREF) {
  return false;
}
bool TDC::FrameRect(const TRect&, const TBrush&) {
  return false;
}
bool TDC::FrameRect(const TRect&, HBRUSH) {
  return false;
}
bool TDC::InvertRect(const TRect&) {
  return false;
}
bool TDC::DrawFocusRect(const TRect&) {
  return false;
}
bool TDC::DrawFrameControl(TRect&, UINT, UINT) {
  return false;
}
bool TDC::PatBlt(int, int, int, int, DWORD) {
  return false;
}
bool TDC::FillRgn(const TRegion&, const TBrush&) {
  return false;
}
bool TDC::FrameRgn(const TRegion&, const TBrush&, const TSize&) {
  return false;
}
bool TDC::PaintRgn(const TRegion&) {
  return false;
}
bool TDC::InvertRgn(const TRegion&) {
  return false;
}

bool DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  TDC d(dc);
  if (!rect) return false;
  TRect r(*rect);
  bool ok = d.DrawFrameControl(r, type, state);
  *rect = r;
  return ok;
}
bool DrawFocusRect(HDC dc, const RECT* rect) {
  TDC d(dc);
  return rect && d.DrawFocusRect(TRect(*rect));
}
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  TDC d(dc);
  return rect && d.FillRect(TRect(*rect), brush);
}
bool InvertRect(HDC dc, const RECT* rect) {
  TDC d(dc);
  return rect && d.InvertRect(TRect(*rect));
}
