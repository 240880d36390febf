#pragma once
// The common base of the spin edits: an edit field with a pair of arrows (its TSpinner) beside it.
// The arrows, the up and down keys and an optional value menu step the field's value; the family
// decides what a step is.
#include <string>

#include "pages/TSpinEditSettings.h"
#include "platform/controls/Edit.h"

class TSpinner;

// The first command id of a value menu's items.
constexpr UINT kSpinMenuFirstId = 10000;

class TSpinEdit : public TEdit {
 public:
  TSpinEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, uint32_t textLimit,
            TModule* module = nullptr);
  TSpinEdit(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module = nullptr);
  ~TSpinEdit() override;

  TSpinEditSettings Settings;
  TSpinner* GetSpinner() const { return spinner_; }

  // The printf-style format the picture gives: "%ld", or "%.Nf" for a picture ".N", then the rest of
  // the picture as text.
  virtual std::string GetFormat() const;
  virtual void ShowValueMenu() = 0;
  virtual float GetStep() const { return Settings.Step; }
  virtual void StepUp(float amount) = 0;
  virtual void StepDown(float amount) = 0;
  virtual void UpdateArrows() {}
  virtual void LeaveField() {}
  // True: the arrows sit outside the field, right of it; false: inside its right end.
  virtual bool SpinnerOutside() const { return false; }

  // The amount a press steps by with the keys held: Ctrl and Shift the maximum, Ctrl the large
  // step, otherwise GetStep.
  float StepAmount(bool control, bool shift) const;
  // Where the arrows go for the field's place now (parent coordinates).
  TRect SpinnerPlace() const;
  // The format's text part before and after the number.
  void SplitFormat(std::string* before, std::string* after, int* decimals, bool* isFloat) const;

  // The spinner's hand-offs: its window went (the spin edit no longer owns it); it placed itself for
  // the field at that place (the field's own late size and move messages for it change nothing).
  void SpinnerGone() { spinner_ = nullptr; }
  void SpinnerPlacedFor(const TRect& fieldPlace) { placedFor_ = fieldPlace; }
  TRect FieldPlace() const;  // the field's rectangle in its parent's coordinates

 protected:
  void SetupWindow() override;
  // Shows a menu of items (ids from kSpinMenuFirstId + first, ticked: the current one) centred at
  // the pointer and returns the id chosen from it, 0 for none.
  UINT TrackValueMenu(const std::vector<std::string>& texts, int first, int ticked);

  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvKeyUp(UINT key, UINT repeat, UINT flags);
  void EvChar(UINT key, UINT repeat, UINT flags);
  void EvKillFocus(HWND next);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  LRESULT EvContextMenu(WPARAM, LPARAM);
  LRESULT EvEnable(WPARAM enabled, LPARAM);
  void EvSize(UINT type, const TSize& size);
  LRESULT EvMove(WPARAM, LPARAM);

 private:
  void FollowWithSpinner();
  TSpinner* spinner_ = nullptr;
  TRect placedFor_;
  DECLARE_RESPONSE_TABLE(TSpinEdit);
};
