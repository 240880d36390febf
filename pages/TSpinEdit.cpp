/*
 * Pairs an edit field with a TSpinner and turns keys, the right button and window messages into
 * calls on the virtual step, menu and arrow methods that a derived class fills in. The constructor
 * makes the spinner object, SetupWindow creates its window after the edit's own setup, and later
 * moves and sizes of the field carry it along. Once SpinnerGone has cleared spinner_, the field
 * carries on without arrows.
 */
#include "pages/TSpinEdit.h"

#include <cctype>

#include "pages/TSpinner.h"
#include "platform/frame/Menu.h"
#include "platform/window/SysColors.h"

DEFINE_RESPONSE_TABLE1(TSpinEdit, TEdit)
EV_WM_KEYDOWN, EV_WM_KEYUP, EV_WM_CHAR, EV_WM_KILLFOCUS, EV_WM_RBUTTONDOWN,
    EV_MESSAGE(WM_CONTEXTMENU, EvContextMenu), EV_MESSAGE(WM_ENABLE, EvEnable), EV_WM_SIZE,
    EV_MESSAGE(WM_MOVE, EvMove), END_RESPONSE_TABLE;

TSpinEdit::TSpinEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                     uint32_t textLimit, TModule* module)
    : TEdit(parent, id, text, x, y, w, h, textLimit, false, module) {
  spinner_ = new TSpinner(parent, this);
}

TSpinEdit::TSpinEdit(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module)
    : TEdit(parent, resourceId, textLimit, module) {
  spinner_ = new TSpinner(parent, this);
}

TSpinEdit::~TSpinEdit() {
  if (spinner_) {
    spinner_->BuddyGone();
    delete spinner_;
  }
}

void TSpinEdit::SetupWindow() {
  TEdit::SetupWindow();
  if (spinner_ && !spinner_->IsCreated()) spinner_->Create();
}

// No picture puts text ahead of the number, so before is always empty. The picture ".2 mm" gives
// isFloat and after " mm"; its digits are only skipped here, the count coming from
// Settings.Decimals. Without a leading point the whole picture becomes after.
void TSpinEdit::SplitFormat(std::string* before, std::string* after, int* decimals, bool* isFloat) const {
  const std::string& p = Settings.Picture;
  *before = "";
  *isFloat = !p.empty() && p[0] == '.';
  size_t i = 0;
  *decimals = 0;
  if (*isFloat) {
    i = 1;
    while (i < p.size() && std::isdigit(uint8_t(p[i]))) ++i;
    *decimals = Settings.Decimals;
  }
  *after = p.substr(i);
}

std::string TSpinEdit::GetFormat() const {
  const std::string& p = Settings.Picture;
  if (p.empty() || p[0] != '.') return "%ld" + p;
  size_t i = 1;
  while (i < p.size() && std::isdigit(uint8_t(p[i]))) ++i;
  return "%" + p.substr(0, i) + "f" + p.substr(i);
}

float TSpinEdit::StepAmount(bool control, bool shift) const {
  // With a range of 0 to 100 this is a step of 100, enough to take a value in it to either end.
  if (control && shift) return Settings.Maximum;
  if (control) return Settings.LargeStep;
  return GetStep();
}

TRect TSpinEdit::FieldPlace() const {
  TRect c = GetClientRect();
  TRect win = GetWindowRect();
  TPoint at =
      GetParent() ? GetParent()->ScreenToClient(TPoint(win.left, win.top)) : TPoint(win.left, win.top);
  return TRect(at.x, at.y, at.x + c.Width(), at.y + c.Height());
}

TRect TSpinEdit::SpinnerPlace() const {
  TRect f = FieldPlace();
  return TRect(f.right, f.top, f.right + kSpinnerWidth, f.bottom);
}

UINT TSpinEdit::TrackValueMenu(const std::vector<std::string>& texts, int first, int ticked) {
  HMENU menu = CreatePopupMenu();
  int perColumn = GetSystemMetrics(SM_CYSCREEN) / std::max(1, GetSystemMetrics(SM_CYCAPTION));
  if (perColumn < 1) perColumn = 1;
  for (size_t i = 0; i < texts.size(); ++i) {
    UINT flags = MF_STRING;
    // A screen 1080 high with captions of 24 gives 45 items a column, so breaks fall at indexes
    // 45, 90 and so on.
    if (i > 0 && int(i) % perColumn == 0) flags |= MF_MENUBREAK;
    if (int(i) + first == ticked) flags |= MF_CHECKED;
    // The id carries the index in the full series: with first 300, the third entry is 10302.
    AppendMenu(menu, flags, kSpinMenuFirstId + UINT(first) + UINT(i), texts[i].c_str());
  }
  POINT p{};
  GetCursorPos(&p);
  // The choice comes back from this menu alone: no other command reaches the field as a value.
  int id = TrackPopupMenu(menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, p.x, p.y, 0, HWindow);
  DestroyMenu(menu);
  return id > 0 ? UINT(id) : 0;
}

void TSpinEdit::EvKeyDown(UINT key, UINT, UINT) {
  if (key == VK_UP || key == VK_DOWN) {
    float amount = StepAmount(GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0);
    if (key == VK_UP)
      StepUp(amount);
    else
      StepDown(amount);
    return;
  }
  // The edit handles the key first, so that UpdateArrows reads the text as changed.
  DefaultProcessing();
  UpdateArrows();
}

void TSpinEdit::EvKeyUp(UINT, UINT, UINT) {
  DefaultProcessing();
  UpdateArrows();
}

void TSpinEdit::EvChar(UINT, UINT, UINT) {
  DefaultProcessing();
  UpdateArrows();
}

void TSpinEdit::EvKillFocus(HWND) {
  if (Settings.ClampOnLeaving) LeaveField();
}

void TSpinEdit::EvRButtonDown(UINT, const TPoint&) {
  // The handle is copied because the menu's message loop may destroy this field, after which its
  // members must not be read.
  HWND self = HWindow;
  if (Settings.ValueMenu) ShowValueMenu();
  if (IsWindow(self)) SetFocus();
}

// The value menu takes the right button's place: no edit menu after it.
LRESULT TSpinEdit::EvContextMenu(WPARAM, LPARAM) {
  return 0;
}

LRESULT TSpinEdit::EvEnable(WPARAM enabled, LPARAM) {
  if (spinner_) spinner_->EnableWindow(enabled != 0);
  UpdateArrows();
  return 0;
}

void TSpinEdit::EvSize(UINT, const TSize&) {
  FollowWithSpinner();
}

LRESULT TSpinEdit::EvMove(WPARAM, LPARAM) {
  FollowWithSpinner();
  return 0;
}

void TSpinEdit::FollowWithSpinner() {
  if (!spinner_ || !spinner_->IsCreated() || FieldPlace() == placedFor_) return;
  // Recorded before the move, so a further message for the same place returns above.
  placedFor_ = FieldPlace();
  TRect r = SpinnerPlace();
  spinner_->MoveWindow(r, true);
}
