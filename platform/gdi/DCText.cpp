// TDC: text in the selected font, in device pixels.
#include "platform/gdi/DCCore.h"

bool TDC::TextOut(int, int, const char*, int) {
  return false;
}
bool TDC::ExtTextOut(int, int, UINT, const TRect*, const char*, int, const int*) {
  return false;
}
int TDC::DrawText(const char*, int, TRect&, UINT) {
  return 0;
}
TSize TDC::GetTextExtent(const char*, int) const {
  return TSize();
}
bool TDC::GetTextExtentPoint(const char* text, int length, TSize& size) const {
  size = GetTextExtent(text, length);
  return IsValid();
}
bool TDC::GetTextMetrics(TEXTMETRIC&) const {
  return false;
}
int TDC::GetTextFace(int, char*) const {
  return 0;
}
