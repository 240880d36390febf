#pragma once
// A number within a range, shown through the format picture. Numbers are read and written the
// same way whatever the desktop's locale ("12.75", never "12,75").
#include <string>

#include "pages/TSpinEdit.h"

// The most items a value menu lists: a wide range lists the values around the shown one.
constexpr int kMaxValueMenuItems = 400;

class TRangeSpinEdit : public TSpinEdit {
 public:
  using TSpinEdit::TSpinEdit;

  // The field's number. Blanks around it and the picture's text after it are allowed; at most the
  // first 9 characters of the number are read. Text that is not wholly a decimal number gives NaN
  // and is out of range. inRange: minimum <= value <= maximum.
  float GetValue(bool* inRange = nullptr) const;
  // Shows the value formatted by the picture (a whole number is truncated, saturating at the 32-bit
  // range); select: the whole text selected; notify: EN_CHANGE to the parent.
  void SetValue(float value, bool select = false, bool notify = false);
  // The text SetValue shows for a value.
  std::string FormatValue(float value) const;

  void ShowValueMenu() override;
  void StepUp(float amount) override;
  void StepDown(float amount) override;
  void UpdateArrows() override;
  void LeaveField() override;

  // How many characters of the number GetValue reads (the dialogs' rule: 9), and whether a longer
  // number is cut to them (dialogs) or is no number at all.
  virtual size_t MaxNumberChars() const { return 9; }
  virtual bool CutsLongNumbers() const { return true; }
  // Parses a whole decimal number (sign, digits, point, exponent), blanks around it allowed;
  // false for anything else, for an empty text and for a value beyond a float.
  static bool ParseNumber(const std::string& text, float* value);

  // The value menu's first item and its values (tests and the menu itself).
  void ValueMenuItems(std::vector<std::string>* texts, int* first, int* ticked) const;
  // A value menu command: value = step x (id - 10000) + minimum, shown when within the range.
  void ValueMenuChosen(UINT id);

 protected:
  void SetupWindow() override;
};
