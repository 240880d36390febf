#include "pages/QORSpinEdit.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "pages/PageMessages.h"
#include "pages/PagePlacement.h"
#include "pages/QORNumericEdit.h"
#include "platform/gdi/Font.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"

DEFINE_RESPONSE_TABLE1(QORSpinEdit, TRangeSpinEdit)
EV_WM_KEYDOWN, EV_WM_SIZE, EV_WM_SETFOCUS,
    EV_MESSAGE(WM_SETDISPLAYVALUE, EvSetDisplayValue), END_RESPONSE_TABLE;

QORSpinEdit::QORSpinEdit(TWindow* parent, int id, QORWCtrl* control, int16_t cursorStyle, int16_t,
                         const char* text, int x, int y, int w, int h, uint32_t textLimit, TModule* module)
    : TRangeSpinEdit(parent, id, text, x, y, w, h, textLimit, module),
      cursorStyle_(cursorStyle),
      control_(control) {
  Init();
}

QORSpinEdit::QORSpinEdit(TWindow* parent, int resourceId, QORWCtrl* control, int16_t cursorStyle, int16_t,
                         uint32_t textLimit, TModule* module)
    : TRangeSpinEdit(parent, resourceId, textLimit, module), cursorStyle_(cursorStyle), control_(control) {
  Init();
}

QORSpinEdit::~QORSpinEdit() {
  if (font_) DeleteObject(font_);
}

void QORSpinEdit::Init() {
  LOGFONT& f = fontDescription_;
  f.lfHeight = 20;  // replaced before the first use
  f.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  f.lfQuality = PROOF_QUALITY;
  f.lfPitchAndFamily = 0x26;
  std::strcpy(f.lfFaceName, "Arial");
}

// The window's own set-up only: the arrows are the view's children and are created with them.
void QORSpinEdit::SetupWindow() {
  TEdit::SetupWindow();
  cursorId_ = ApplyCursorStyle(*this, cursorStyle_);
  BuildFont();
  entryState_ = Display;
}

void QORSpinEdit::BuildFont() {
  fontDescription_.lfHeight = int32_t(std::trunc(0.8 * double(GetClientRect().Height())));
  HFONT old = font_;
  font_ = CreateFontIndirect(fontDescription_);
  SendMessage(WM_SETFONT, WPARAM(font_), 1);
  if (old) DeleteObject(old);
}

void QORSpinEdit::SetPosition(int32_t x, int32_t y, int32_t width, int32_t height) {
  SetPagePercentMetrics(metrics_, x, y, width, height, -13);
}

void QORSpinEdit::Attach(QORLayoutWindow& layout) {
  AttachToLayout(*this, metrics_, attached_, layout);
}

void QORSpinEdit::Detach(QORLayoutWindow& layout) {
  DetachFromLayout(*this, attached_, layout);
}

void QORSpinEdit::EvKeyDown(UINT key, UINT repeat, UINT flags) {
  TSpinEdit::EvKeyDown(key, repeat, flags);
  if (key >= VK_PRIOR && key <= VK_HOME && GetParent())
    ::PostMessage(GetParent()->GetHandle(), WM_PAGELINK, WPARAM(key), 0);
}

void QORSpinEdit::EvSize(UINT sizeType, const TSize& size) {
  TSpinEdit::EvSize(sizeType, size);
  BuildFont();
}

void QORSpinEdit::EvSetFocus(HWND) {
  DefaultProcessing();
  entryState_ = Editing;
}

void QORSpinEdit::LeaveField() {
  auto* edit = dynamic_cast<QORNumericEdit*>(control_);
  if (edit && edit->ClearOnLeaving == 1)
    Clear();
  else if (polled_)
    SetValue(float(lastPolled_), false, false);  // never leave a typed value the PLC does not hold
  entryState_ = Display;
}

LRESULT QORSpinEdit::EvSetDisplayValue(WPARAM, LPARAM value) {
  lastPolled_ = int32_t(value);
  polled_ = true;
  if (entryState_ == Display) SetValue(float(lastPolled_), false, false);
  return 1;
}

float QORSpinEdit::EnteredValue(bool* inRange) const {
  std::string text = GetText();
  size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
  if (a != std::string::npos && b - a + 1 > MaxEntryChars) {
    *inRange = false;
    return std::numeric_limits<float>::quiet_NaN();
  }
  return GetValue(inRange);
}

bool QORSpinEdit::PreProcessMsg(MSG& msg) {
  const bool repeated = (uintptr_t(msg.lParam) & (uintptr_t(1) << 30)) != 0;
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && !repeated) {
    bool inRange = false;
    const float value = EnteredValue(&inRange);
    if (!inRange) {
      PostAppMessage(WM_STATUSERROR, 2);
    } else if (auto* edit = dynamic_cast<QORNumericEdit*>(control_)) {
      const HWND self = HWindow;
      edit->Commit(GetTavApp(), value);  // may run a confirmation in which this field goes
      if (!IsWindow(self)) return true;
    }
  }
  return TRangeSpinEdit::PreProcessMsg(msg);
}
