#include "pages/QORSpinEdit.h"

#include <cmath>
#include <cstring>

#include "pages/PageMessages.h"
#include "pages/QORNumericEdit.h"
#include "pages/QORPageWindow.h"
#include "pages/TSpinner.h"
#include "platform/gdi/Font.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"

DEFINE_RESPONSE_TABLE1(QORSpinEdit, TRangeSpinEdit)
EV_WM_KEYDOWN, EV_WM_SIZE, EV_WM_SETFOCUS,
    EV_MESSAGE(WM_SETDISPLAYVALUE, EvSetDisplayValue), END_RESPONSE_TABLE;

namespace {

LOGFONT FixedFont() {
  LOGFONT lf{};
  lf.lfHeight = 20;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = 0x26;
  std::strcpy(lf.lfFaceName, "Arial");
  return lf;
}

}  // namespace

QORSpinEdit::QORSpinEdit(TWindow* parent, int id, QORNumericEdit* control, TStyles styles, const char* text,
                         int x, int y, int w, int h, uint32_t textLimit, TModule* module)
    : TRangeSpinEdit(parent, id, text, x, y, w, h, textLimit, module),
      cursorStyle_(styles.cursor),
      control_(control),
      logFont_(FixedFont()) {}

QORSpinEdit::QORSpinEdit(TWindow* parent, int resourceId, QORNumericEdit* control, TStyles styles,
                         uint32_t textLimit, TModule* module)
    : TRangeSpinEdit(parent, resourceId, textLimit, module),
      cursorStyle_(styles.cursor),
      control_(control),
      logFont_(FixedFont()) {}

QORSpinEdit::~QORSpinEdit() {
  if (font_) DeleteObject(font_);
}

void QORSpinEdit::SetPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
  metrics_ = QORPageWindow::PercentMetrics(x, y, width, height, -13);
}

void QORSpinEdit::Attach(TWindow* layout) {
  if (attached_) return;
  if (QORPageWindow::Attach(*this, layout, metrics_)) attached_ = 1;
}

void QORSpinEdit::Detach(TWindow* layout) {
  if (attached_) QORPageWindow::Detach(*this, layout);
  attached_ = 0;
}

// The window's own set-up only: the field shows its creation text until the first value, and the
// arrows come with the view's other child windows.
void QORSpinEdit::SetupWindow() {
  TWindow::SetupWindow();
  QORPageWindow::ApplyCursorStyle(*this, cursorStyle_);
  BuildFont();
  entryState_ = Display;
}

void QORSpinEdit::BuildFont() {
  logFont_.lfHeight = int32_t(0.8 * double(GetClientRect().Height()));
  HFONT next = CreateFontIndirect(logFont_);
  SetWindowFont(next, true);
  if (font_) DeleteObject(font_);
  font_ = next;
}

void QORSpinEdit::EvSize(UINT type, const TSize& size) {
  TRangeSpinEdit::EvSize(type, size);
  BuildFont();
}

void QORSpinEdit::EvKeyDown(UINT key, UINT repeat, UINT flags) {
  TRangeSpinEdit::EvKeyDown(key, repeat, flags);
  if (IsWindow(HWindow)) QORPageWindow::PassPageKey(*this, key);
}

void QORSpinEdit::EvSetFocus(HWND) {
  entryState_ = Editing;
}

// Leaving without Enter: the field shows what the PLC holds again (or nothing, when the control
// clears on leaving), never a typed value that was not written.
void QORSpinEdit::LeaveField() {
  if (control_ && control_->ClearOnLeaving == 1)
    Clear();
  else if (polled_)
    SetValue(lastPolled_, false, false);
  entryState_ = Display;
}

LRESULT QORSpinEdit::EvSetDisplayValue(WPARAM, LPARAM value) {
  lastPolled_ = float(int32_t(value));
  polled_ = true;
  if (entryState_ == Display) SetValue(lastPolled_, false, false);
  return 1;
}

// Enter: a value out of range or no number at all posts "Input out of range" (status 2); a good
// one is committed. A held Enter's repeats do nothing, so one press commits or asks once.
bool QORSpinEdit::PreProcessMsg(MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && !(msg.lParam & (LPARAM(1) << 30))) {
    bool inRange = false;
    float v = GetValue(&inRange);
    if (!inRange) {
      PostAppMessage(WM_STATUSERROR, 2);
    } else if (control_) {
      control_->Commit(dynamic_cast<tav32App*>(GetApplication()), v);
    }
  }
  return TRangeSpinEdit::PreProcessMsg(msg);
}
