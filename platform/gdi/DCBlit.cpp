// TDC: bit blocks between contexts.
#include "platform/gdi/DCCore.h"

bool TDC::BitBlt(int, int, int, int, const TDC&, int, int, DWORD) {
  return false;
}
bool TDC::StretchBlt(int, int, int, int, const TDC&, int, int, int, int, DWORD) {
  return false;
}
bool TDC::StretchBitmap(int, int, int, int, const TBitmap&, int, int, int, int, DWORD) {
  return false;
}
