#pragma once
// The numeric entry field of a page's numeric edit: shows polled values while the operator is not
// editing it, and on Enter checks the typed value against the range and commits it.
#include "pages/QORLayoutMetrics.h"
#include "pages/TRangeSpinEdit.h"
#include "platform/gdi/GdiTypes.h"

class QORNumericEdit;

class QORSpinEdit : public TRangeSpinEdit {
 public:
  enum TEntryState : int32_t { Constructed = 0, Display = 1, Editing = 2 };
  struct TStyles {
    int16_t cursor;
    int16_t focus;
  };

  QORSpinEdit(TWindow* parent, int id, QORNumericEdit* control, TStyles styles, const char* text, int x,
              int y, int w, int h, uint32_t textLimit, TModule* module = nullptr);
  QORSpinEdit(TWindow* parent, int resourceId, QORNumericEdit* control, TStyles styles, uint32_t textLimit,
              TModule* module = nullptr);
  ~QORSpinEdit() override;

  void SetPosition(int32_t x, int32_t y, int32_t width, int32_t height);
  void Attach(TWindow* layout);
  void Detach(TWindow* layout);
  bool IsAttached() const { return attached_ != 0; }
  const QORLayoutMetrics& GetLayoutMetrics() const { return metrics_; }
  int32_t GetEntryState() const { return entryState_; }
  const LOGFONT& GetFontDescription() const { return logFont_; }

  void LeaveField() override;
  bool SpinnerOutside() const override { return true; }
  bool PreProcessMsg(MSG& msg) override;
  // The operator's field: a number longer than 9 characters is refused, never cut.
  bool CutsLongNumbers() const override { return false; }

 protected:
  void SetupWindow() override;
  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvSize(UINT type, const TSize& size);
  void EvSetFocus(HWND lost);
  LRESULT EvSetDisplayValue(WPARAM, LPARAM value);

 private:
  void BuildFont();
  int32_t entryState_ = Constructed;
  int32_t attached_ = 0;
  int16_t cursorStyle_;
  QORNumericEdit* control_;
  LOGFONT logFont_{};
  HFONT font_ = nullptr;
  QORLayoutMetrics metrics_;
  bool polled_ = false;  // a polled value has been shown
  float lastPolled_ = 0;
  DECLARE_RESPONSE_TABLE(QORSpinEdit);
};
