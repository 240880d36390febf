#pragma once
// A spin edit that steps through a list of texts: up goes towards the first, down towards the last.
#include <string>
#include <vector>

#include "pages/TSpinEdit.h"

class TListSpinEdit : public TSpinEdit {
 public:
  TListSpinEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, uint32_t textLimit,
                TModule* module = nullptr);
  TListSpinEdit(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module = nullptr);

  void AddString(const char* text);
  int GetCount() const { return int(texts_.size()); }
  // The index of the first text equal to the field's (its first 99 characters, case ignored), or
  // the count when none is (found false).
  int GetIndex(bool* found = nullptr) const;
  void SetIndex(int index, bool select = false, bool notify = false);

  void ShowValueMenu() override;
  void StepUp(float amount) override;
  void StepDown(float amount) override;
  void UpdateArrows() override;
  void LeaveField() override;
  void ValueMenuChosen(UINT id);

 protected:
  void SetupWindow() override;

 private:
  std::vector<std::string> texts_;
};
