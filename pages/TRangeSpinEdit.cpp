/*
 * Turns the field's text into a number between Settings.Minimum and Settings.Maximum, and back.
 * The text itself is the state: GetValue parses it afresh on each call, while the steps, leaving
 * the field and the value menu work out a number and hand it to SetValue. SetValue rewrites the
 * text, then UpdateArrows stores the number read back in Settings.Value and sets the arrows. NaN
 * stands for a text that is no number, so callers test for it before comparing.
 */
#include "pages/TRangeSpinEdit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "pages/TSpinner.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && IsBlank(s[a])) ++a;
  while (b > a && IsBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

}  // namespace

bool TRangeSpinEdit::ParseNumber(const std::string& text, float* value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  // decimal digits, one point, an exponent: nothing else (no "inf", "nan", hexadecimal)
  for (char c : t)
    if (!std::isdigit(uint8_t(c)) && c != '.' && c != '-' && c != '+' && c != 'e' && c != 'E') return false;
  const char* begin = t.data();
  const char* end = t.data() + t.size();
  // std::from_chars takes a leading minus but no plus, so the plus is stepped over here.
  if (*begin == '+') ++begin;
  double v = 0;
  auto r = std::from_chars(begin, end, v, std::chars_format::general);
  // The number has to use up the whole text: "1.5e" stops before the e and is refused.
  if (r.ec != std::errc() || r.ptr != end) return false;
  if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max())) return false;
  *value = float(v);
  return true;
}

float TRangeSpinEdit::GetValue(bool* inRange) const {
  std::string text = GetText(), before, after;
  int decimals = 0;
  bool isFloat = false;
  SplitFormat(&before, &after, &decimals, &isFloat);
  std::string t = Trim(text);
  std::string unit = Trim(after);
  // With the picture ".1 mm" the unit is "mm", so "12.5 mm" and "12.5mm" both leave "12.5". It
  // goes before the length is tested, so it does not count towards MaxNumberChars.
  if (!unit.empty() && t.size() >= unit.size() && t.compare(t.size() - unit.size(), unit.size(), unit) == 0)
    t = Trim(t.substr(0, t.size() - unit.size()));
  bool refused = t.size() > MaxNumberChars() && !CutsLongNumbers();
  if (t.size() > MaxNumberChars()) t.resize(MaxNumberChars());
  float v = 0;
  if (refused || !ParseNumber(t, &v)) {
    if (inRange) *inRange = false;
    return std::numeric_limits<float>::quiet_NaN();
  }
  if (inRange) *inRange = v >= Settings.Minimum && v <= Settings.Maximum;
  return v;
}

std::string TRangeSpinEdit::FormatValue(float value) const {
  std::string before, after;
  int decimals = 0;
  bool isFloat = false;
  SplitFormat(&before, &after, &decimals, &isFloat);
  char buf[400];
  std::to_chars_result r;
  if (std::isnan(value)) return after;
  if (isFloat) {
    double v = std::clamp(double(value), -double(std::numeric_limits<float>::max()),
                          double(std::numeric_limits<float>::max()));
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  } else {
    // truncated to a whole number, saturating at the 32-bit range of the field's long
    double t = std::trunc(double(value));
    // -3.7 gives -3 and 3e9 gives 2147483647; the limits are tested before the cast, which is
    // undefined beyond them.
    int32_t n = t >= 2147483647.0 ? INT32_MAX : t <= -2147483648.0 ? INT32_MIN : int32_t(t);
    r = std::to_chars(buf, buf + sizeof buf, n);
  }
  if (r.ec != std::errc()) return after;
  return std::string(buf, r.ptr) + after;
}

void TRangeSpinEdit::SetValue(float value, bool select, bool notify) {
  SetText(FormatValue(value).c_str());
  if (select) SetSelection(0, -1);
  UpdateArrows();
  if (notify) Notify(EN_CHANGE);
}

void TRangeSpinEdit::SetupWindow() {
  TSpinEdit::SetupWindow();
  SetValue(Settings.Value, false, false);
}

// A field whose text is no number steps from the minimum, so the arrows always lead back into range.
void TRangeSpinEdit::StepUp(float amount) {
  float v = GetValue();
  if (std::isnan(v)) return SetValue(Settings.Minimum, true, true);
  if (v >= Settings.Maximum) return UpdateArrows();
  SetValue(std::min(v + amount, Settings.Maximum), true, true);
}

void TRangeSpinEdit::StepDown(float amount) {
  float v = GetValue();
  if (std::isnan(v)) return SetValue(Settings.Minimum, true, true);
  if (v <= Settings.Minimum) return UpdateArrows();
  SetValue(std::max(v - amount, Settings.Minimum), true, true);
}

// Without a number both arrows stay on in an enabled field, since a step then goes to the minimum.
// Settings.Value keeps the last number, even one out of range, for LeaveField to fall back on.
void TRangeSpinEdit::UpdateArrows() {
  float v = GetValue();
  bool number = !std::isnan(v);
  if (number) Settings.Value = v;
  bool enabled = IsWindowEnabled();
  if (TSpinner* s = GetSpinner()) {
    s->SetArrowEnabled(TSpinner::Up, enabled && (!number || v < Settings.Maximum));
    s->SetArrowEnabled(TSpinner::Down, enabled && (!number || v > Settings.Minimum));
  }
}

// Clamped into the range; a text that is no number shows the last value the field held.
void TRangeSpinEdit::LeaveField() {
  float v = GetValue();
  if (std::isnan(v)) v = Settings.Value;
  // std::clamp needs Minimum not above Maximum. With 0 to 100, a typed 250 becomes 100.
  SetValue(std::clamp(v, Settings.Minimum, Settings.Maximum), true, true);
}

void TRangeSpinEdit::ValueMenuItems(std::vector<std::string>* texts, int* first, int* ticked) const {
  texts->clear();
  *first = 0;
  *ticked = -1;
  const double step = GetStep(), lo = Settings.Minimum, hi = Settings.Maximum;
  // Written as !(step > 0) so that a NaN step is refused too; the list stays empty and no menu
  // opens.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo) return;
  // item i is lo + i x step, while it is below hi + step
  const double count = std::floor((hi - lo) / step) + 1;
  if (!(count >= 1)) return;
  float shown = GetValue();
  double at = std::isnan(shown) ? 0 : std::clamp(std::round((double(shown) - lo) / step), 0.0, count - 1);
  double start = 0;
  // Centres the list on the shown value: of 1001 items with item 500 shown, the start is 300 and
  // items 300 to 699 are listed.
  if (count > kMaxValueMenuItems)
    start = std::clamp(at - kMaxValueMenuItems / 2, 0.0, count - kMaxValueMenuItems);
  const int n = int(std::min<double>(count, kMaxValueMenuItems));
  *first = int(start);
  for (int i = 0; i < n; ++i) {
    double v = lo + (start + i) * step;
    if (v >= hi + step) break;
    texts->push_back(FormatValue(float(v)));
    // The tick is an index into the full series, as first is, and needs the shown value less than
    // half a step away.
    if (!std::isnan(shown) && std::fabs(v - double(shown)) < step / 2) *ticked = *first + i;
  }
}

void TRangeSpinEdit::ShowValueMenu() {
  std::vector<std::string> texts;
  int first = 0, ticked = -1;
  ValueMenuItems(&texts, &first, &ticked);
  if (texts.empty()) return;
  UINT id = TrackValueMenu(texts, first, ticked);
  if (id && IsWindow(HWindow)) ValueMenuChosen(id);
}

void TRangeSpinEdit::ValueMenuChosen(UINT id) {
  // Ids below the first would wrap round in the unsigned subtraction. Id 10005 with step 0.5 and
  // minimum 2 gives 4.5.
  if (!Settings.ValueMenu || id < kSpinMenuFirstId) return;
  double v = double(GetStep()) * double(id - kSpinMenuFirstId) + Settings.Minimum;
  // within the range, allowing for the rounding of float steps at its top
  if (v >= Settings.Minimum && v <= double(Settings.Maximum) + double(GetStep()) / 1000)
    SetValue(std::min(float(v), Settings.Maximum), true, true);
}
