/*
 * A spin edit that steps through a list of texts instead of a range of numbers. The position is
 * not stored separately: GetIndex finds it by matching the field's text against the list, so
 * typing and stepping can't disagree. Steps, menu choices and completed entries change the field
 * through SetIndex, which ends in UpdateArrows. That call brings Settings.Value and the two arrows
 * into line with the text.
 */
#include "pages/TListSpinEdit.h"

#include <algorithm>
#include <cmath>

#include "pages/TSpinner.h"

namespace {

// Lower case in code page 1252: ASCII, the accented letters and the five pairs of 0x8A..0x9F.
uint8_t Fold(uint8_t c) {
  // Upper and lower case are 0x20 apart here, as in 0xC0 and 0xE0. 0xD7 is left out because it is
  // the multiplication sign, and 0xF7 is the division sign.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return uint8_t(c + 0x20);
  switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
      return uint8_t(c + 0x10);
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

bool SameText(const std::string& a, const std::string& b, size_t length) {
  // Compares just the first length characters. GetIndex adds a size check for a whole match, while
  // LeaveField uses it as it is to match a beginning.
  if (a.size() < length || b.size() < length) return false;
  for (size_t i = 0; i < length; ++i)
    if (Fold(uint8_t(a[i])) != Fold(uint8_t(b[i]))) return false;
  return true;
}

// A float amount as whole items (a huge one saturates).
int Items(float amount) {
  double a = std::trunc(double(amount));
  // Limited before the cast, because a float outside the int range can't be converted. 2.9 gives 2
  // items and 0.5 gives 0.
  return a >= 1e9 ? 1000000000 : a <= -1e9 ? -1000000000 : int(a);
}

}  // namespace

TListSpinEdit::TListSpinEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                             uint32_t textLimit, TModule* module)
    : TSpinEdit(parent, id, text, x, y, w, h, textLimit, module) {
  texts_.reserve(11);
  Settings.ValueMenu = true;
}

TListSpinEdit::TListSpinEdit(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module)
    : TSpinEdit(parent, resourceId, textLimit, module) {
  texts_.reserve(11);
  Settings.ValueMenu = true;
}

void TListSpinEdit::AddString(const char* text) {
  texts_.push_back(text ? text : "");
}

int TListSpinEdit::GetIndex(bool* found) const {
  std::string t = GetText();
  if (t.size() > 99) t.resize(99);
  for (size_t i = 0; i < texts_.size(); ++i) {
    if (texts_[i].size() == t.size() && SameText(texts_[i], t, t.size())) {
      if (found) *found = true;
      return int(i);
    }
  }
  if (found) *found = false;
  // With no match the result is one past the last index, which StepUp and StepDown count from;
  // callers that must tell the cases apart pass found.
  return int(texts_.size());
}

void TListSpinEdit::SetIndex(int index, bool select, bool notify) {
  if (index >= 0 && index < int(texts_.size())) {
    SetText(texts_[size_t(index)].c_str());
    if (select) SetSelection(0, -1);
    if (notify) Notify(EN_CHANGE);
  }
  // Also reached for an index outside the list, so SetIndex(-1) leaves the text alone and just
  // refreshes the arrows.
  UpdateArrows();
}

void TListSpinEdit::SetupWindow() {
  TSpinEdit::SetupWindow();
  // The starting value is taken as an index. It is copied first because UpdateArrows overwrites
  // Settings.Value, and a value that is not finite or is too large becomes -1.
  float v = Settings.Value;
  SetIndex(std::isfinite(v) && std::fabs(v) < 1e9f ? int(v) : -1, false, false);
}

void TListSpinEdit::StepUp(float amount) {
  int i = GetIndex();
  if (i == 0 || texts_.empty()) return UpdateArrows();
  // Up moves towards the start of the list and stops at 0. From a text not in a list of 5, the
  // index is 5, so a step of 1 lands on 4, the last entry.
  SetIndex(int(std::max<int64_t>(int64_t(i) - Items(amount), 0)), true, true);
}

void TListSpinEdit::StepDown(float amount) {
  int i = GetIndex();
  int last = int(texts_.size()) - 1;
  // Also true for a text not in the list and for an empty list, where last is -1; nothing moves
  // then.
  if (i >= last) return UpdateArrows();
  SetIndex(int(std::min<int64_t>(int64_t(i) + Items(amount), last)), true, true);
}

void TListSpinEdit::UpdateArrows() {
  bool found = false;
  int i = GetIndex(&found);
  Settings.Value = found ? float(i) : -1.0f;
  bool enabled = IsWindowEnabled();
  if (TSpinner* s = GetSpinner()) {
    s->SetArrowEnabled(TSpinner::Up, enabled && found && i > 0);
    s->SetArrowEnabled(TSpinner::Down, enabled && found && i + 1 < int(texts_.size()));
  }
}

// A typed beginning of a list text is completed to the first text it begins.
void TListSpinEdit::LeaveField() {
  bool found = false;
  GetIndex(&found);
  std::string t = GetText();
  // A full match or an empty field is left alone; an empty text would otherwise count as the
  // beginning of the first entry.
  if (found || t.empty()) return;
  for (size_t i = 0; i < texts_.size(); ++i) {
    if (SameText(texts_[i], t, t.size())) {
      SetIndex(int(i), true, true);
      return;
    }
  }
}

void TListSpinEdit::ShowValueMenu() {
  if (texts_.empty()) return;
  bool found = false;
  int current = GetIndex(&found);
  // The menu offers at most the first 10000 texts; later ones can still be reached by stepping or
  // typing.
  size_t n = std::min<size_t>(texts_.size(), 10000);
  std::vector<std::string> shown(texts_.begin(), texts_.begin() + long(n));
  UINT id = TrackValueMenu(shown, 0, found ? current : -1);
  if (id && IsWindow(HWindow)) ValueMenuChosen(id);
}

void TListSpinEdit::ValueMenuChosen(UINT id) {
  if (!Settings.ValueMenu || id < kSpinMenuFirstId) return;
  // Menu ids run in list order from kSpinMenuFirstId, so that id plus 2 selects index 2. The test
  // above keeps this unsigned subtraction from wrapping.
  UINT i = id - kSpinMenuFirstId;
  if (i < texts_.size()) SetIndex(int(i), true, true);
}
