/*
 * Common behaviour of the controls an operator acts through: permission and confirmation before an
 * action, the life of the child window, the shared part of the saved record, and reading or
 * writing one device value. Execute is the gate, and a derived class's DoExecute runs after its
 * checks have passed. The child window belongs to the control and ends in DestroyChild, whether
 * through DoDestroy or the destructor. WriteValue and ReadValue carry each value as a float and
 * convert it by memory type.
 */
#include "pages/QORWCtrl.h"

#include <cmath>
#include <cstring>

#include "pages/QORButtonData.h"
#include "pages/QORLayoutWindow.h"
#include "pages/kvRTView.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "plc/QORPLCArray.h"
#include "plc/QORResults.h"
#include "shell/QORSecurityManager.h"
#include "shell/TStatusMessage.h"
#include "shell/tav32App.h"

namespace {

constexpr int32_t kResultsSize = 256;

// The privilege mask of the current role, read now.
int32_t Privileges(tav32App& app) {
  // Asked anew at each Execute, so a change of role takes effect at the next action. Without a
  // security manager the mask comes from the registry defaults.
  if (app.SecurityManager) return app.SecurityManager->GetPrivileges();
  return QORSecurityManager::CheckedMask(app.RegReadInt("RoleSelectionPrivs", "Defaults"));
}

}  // namespace

QORWCtrl::QORWCtrl(int32_t type) : QORCtrl(type) {}

// window_, view_ and alive_ are left to their initialisers: the copy owns no window and gets a
// flag of its own. With a shared flag, the end of one control would make the other look destroyed.
QORWCtrl::QORWCtrl(const QORWCtrl& other)
    : QORCtrl(other),
      securityLevel_(other.securityLevel_),
      cursorStyle_(other.cursorStyle_),
      focusStyle_(other.focusStyle_),
      confirmation_(other.confirmation_),
      showToolTip_(other.showToolTip_) {
  std::memcpy(toolTip_, other.toolTip_, sizeof toolTip_);
}

QORWCtrl::~QORWCtrl() {
  *alive_ = false;
  DestroyChild(window_);
}

void QORWCtrl::Execute(tav32App* app) {
  if (!app) return;
  // Checked before the confirmation, so an operator without the privilege gets the status error
  // and is not asked anything.
  if (!QORSecurityManager::Grants(Privileges(*app), securityLevel_)) {
    PostAppMessage(WM_STATUSERROR, 1);
    return;
  }
  if (confirmation_ != 0) {
    // This local copy keeps the flag readable even if the control is deleted while the box is
    // open. It has to be tested before any member is used again.
    std::shared_ptr<bool> alive = alive_;
    int answer = Confirm();
    if (!*alive || answer != IDYES) return;  // the page may have gone inside the box's loop
  }
  DoExecute(*app);
}

void QORWCtrl::DestroyChild(TWindow*& window, TWindow* view) {
  if (!window) return;
  TWindow* w = window;
  // The caller's pointer is cleared before Destroy, so code that runs during the destruction finds
  // no window and a nested call returns at once. The layout drops its metrics while the window
  // object still exists; the delete comes last.
  window = nullptr;
  if (QORLayoutWindow* layout = LayoutOf(view)) layout->RemoveChildLayoutMetrics(*w);
  w->Destroy(0);
  delete w;
}

QORLayoutWindow* LayoutOf(TWindow* view) {
  return dynamic_cast<QORLayoutWindow*>(view);
}

void QORWCtrl::AddChildToolTip(TWindow* view) {
  if (showToolTip_ != 1 || !window_) return;
  if (auto* rt = dynamic_cast<kvRTView*>(view)) rt->AddToolTip(window_->GetHandle(), toolTip_);
}

QORButtonData QORWCtrl::ButtonData(TWindow* view, int16_t faceStyle) const {
  QORButtonData data;
  data.CursorStyle = cursorStyle_;
  data.FocusStyle = focusStyle_;
  data.FaceStyle = faceStyle;
  data.BackgroundColor = ViewBackground(view);
  return data;
}

COLORREF QORWCtrl::ViewBackground(TWindow* view) {
  // A runtime view gives its own background colour, another window its general one, and a null
  // view the default display colour.
  if (auto* rt = dynamic_cast<kvRTView*>(view)) return rt->GetBackgroundColor();
  return view ? view->GetBkgndColor() : kDefaultDisplayBGColor;
}

void QORWCtrl::EnableChild(TWindow* window, bool enable) {
  if (window) window->EnableWindow(enable);
}

int QORWCtrl::Confirm() {
  // The box has no owner, so MB_TASKMODAL is what blocks the thread's other top-level windows.
  // Messages are still dispatched while it is open, which is why Execute checks its flag
  // afterwards.
  return MessageBox(nullptr, "Are you sure you want to continue?", "Confirm Operation",
                    MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND);
}

void QORWCtrl::WriteBaseObject(const QORWCtrl& control, opstream& os) {
  // The level word comes before the base control's part, because ReadBaseObject needs it to know
  // which fields follow.
  os.WriteWord32(LevelVersion);
  QORCtrl::WriteBaseObject(control, os);
  os.WriteWord16(uint16_t(control.securityLevel_));
  os.WriteWord16(uint16_t(control.cursorStyle_));
  os.WriteWord16(uint16_t(control.focusStyle_));
  os.WriteInt(control.confirmation_);
  os.WriteInt(control.showToolTip_);
  WriteStreamString(os, control.toolTip_);
}

void QORWCtrl::ReadBaseObject(QORWCtrl& control, ipstream& is) {
  uint32_t level = is.ReadVersion();  // 0 in a version-0 stream, which has no level word
  QORCtrl::ReadBaseObject(control, is);
  control.securityLevel_ = int16_t(is.ReadWord16());
  control.cursorStyle_ = int16_t(is.ReadWord16());
  control.focusStyle_ = int16_t(is.ReadWord16());
  // Records below level 4 go straight from the focus style to the tool tip text. Reading the two
  // flags from them would consume the start of that string.
  if (level >= 4) {
    control.confirmation_ = is.ReadInt();
    control.showToolTip_ = is.ReadInt();
  } else {
    control.confirmation_ = 0;
    control.showToolTip_ = 0;
  }
  ReadStreamString(is, control.toolTip_, sizeof control.toolTip_);
}

int32_t QORWCtrl::ToInt32(float value) {
  if (std::isnan(value)) return 0;
  // INT32_MAX has no exact float, so the limit is 2^31 itself; converting a float at or beyond it
  // would be undefined. For example, 3e9 gives 2147483647 and -2.7 gives -2.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);  // truncates toward zero
}

void QORWCtrl::WriteValue(tav32App& app, int32_t device, int32_t type, int32_t address, uint8_t bit,
                          float value) {
  // NaN has to be stopped here, since ToInt32 would turn it into 0 and the integer types would
  // write that 0.
  if (!app.Devices || std::isnan(value)) return;
  QORResults results(kResultsSize, 0);
  // 12.9 goes to an integer register as 12, and 0.9 reaches a digital bit as 0. The IEEEFloat case
  // uses the untouched value instead.
  int32_t whole = ToInt32(value);
  switch (type) {
    case mtDigital:
      results.SetLong(&whole, 0);
      app.Devices->WriteBit(device, mtDigital, address, bit, results);
      break;
    case mtAnalog16:
    case mtAnalog32:
    case mtStatus:
      results.SetLong(&whole, 0);
      app.Devices->Write(device, TMemoryType(type), address, results);
      break;
    case mtIEEEFloat:
      results.SetFloat(&value, 0);
      app.Devices->Write(device, mtIEEEFloat, address, results);
      break;
    default:  // String and codes no device knows
      break;
  }
}

// On failure the caller's value is left as it was. Integers pass through a float, which is exact
// up to 16777216; 16777217 comes back as 16777216.
bool QORWCtrl::ReadValue(tav32App& app, int32_t device, int32_t type, int32_t address, uint8_t bit,
                         float& value) {
  if (!app.Devices) return false;
  QORResults results(kResultsSize, 0);
  int32_t whole = 0;
  switch (type) {
    case mtDigital:
      if (!app.Devices->ReadBit(device, mtDigital, address, bit, results)) return false;
      results.GetLong(&whole, 0);
      value = float(whole);
      return true;
    case mtAnalog16:
    case mtAnalog32:
    case mtStatus:
      if (!app.Devices->Read(device, TMemoryType(type), address, results)) return false;
      results.GetLong(&whole, 0);
      value = float(whole);
      return true;
    case mtIEEEFloat:
      if (!app.Devices->Read(device, mtIEEEFloat, address, results)) return false;
      results.GetFloat(&value, 0);
      return true;
    default:
      return false;
  }
}
