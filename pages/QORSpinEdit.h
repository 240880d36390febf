#pragma once
// The numeric entry field of a numeric edit in the runtime view: shows polled values while the
// operator is not editing it, checks the range on Enter and hands a valid value to its control. It
// places itself by percent constraints, leaving room for the arrows at its right, and passes the
// page keys to its view. User-interface thread; WM_SETDISPLAYVALUE may be posted from any thread.
#include "pages/QORLayoutMetrics.h"
#include "pages/TRangeSpinEdit.h"
#include "platform/gdi/GdiTypes.h"

class QORLayoutWindow;
class QORWCtrl;

class QORSpinEdit : public TRangeSpinEdit {
 public:
  enum TEntryState : int32_t { Constructed = 0, Display = 1, Editing = 2 };
  // The most characters a number in the field may have: a longer one is refused, never cut.
  static constexpr size_t MaxEntryChars = 9;

  QORSpinEdit(TWindow* parent, int id, QORWCtrl* control, int16_t cursorStyle, int16_t focusStyle,
              const char* text, int x, int y, int w, int h, uint32_t textLimit, TModule* module = nullptr);
  QORSpinEdit(TWindow* parent, int resourceId, QORWCtrl* control, int16_t cursorStyle, int16_t focusStyle,
              uint32_t textLimit, TModule* module = nullptr);
  ~QORSpinEdit() override;

  // Left, top and bottom as a button's; the right edge 15 page units further left.
  void SetPosition(int32_t x, int32_t y, int32_t width, int32_t height);
  void Attach(QORLayoutWindow& layout);
  void Detach(QORLayoutWindow& layout);
  const QORLayoutMetrics& GetLayoutMetrics() const { return metrics_; }

  // Clear on Leaving empties the field; otherwise the last polled value shows again. Then display.
  void LeaveField() override;
  bool SpinnerOutside() const override { return true; }
  // Enter: the range check (both bounds inclusive); out of range or not a number posts status 2,
  // a valid value goes to the control. A held Enter's repeats do nothing.
  bool PreProcessMsg(MSG& msg) override;
  // The whole text is read: the length rule refuses a longer number instead.
  size_t MaxNumberChars() const override { return TextLimit; }
  // The field's number for Enter: NaN when it is no number or longer than MaxEntryChars.
  float EnteredValue(bool* inRange) const;

  int32_t GetEntryState() const { return entryState_; }
  const LOGFONT& GetFontDescription() const { return fontDescription_; }
  HFONT GetFont() const { return font_; }
  int GetCursorResource() const { return cursorId_; }
  QORWCtrl* GetControl() const { return control_; }

 protected:
  void SetupWindow() override;
  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvSize(UINT sizeType, const TSize& size);
  void EvSetFocus(HWND lost);
  LRESULT EvSetDisplayValue(WPARAM, LPARAM value);

 private:
  static constexpr uint32_t TextLimit = 25;
  void Init();
  void BuildFont();

  int32_t entryState_ = Constructed;
  int32_t attached_ = 0;
  int16_t cursorStyle_ = 0;
  QORWCtrl* control_ = nullptr;  // not owned; may be null
  LOGFONT fontDescription_;
  HFONT font_ = nullptr;  // owned
  QORLayoutMetrics metrics_;
  int cursorId_ = 0;
  bool polled_ = false;  // a polled value has arrived
  int32_t lastPolled_ = 0;

  DECLARE_RESPONSE_TABLE(QORSpinEdit);
};
