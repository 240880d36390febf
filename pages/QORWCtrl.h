#pragma once
// The base of the controls the operator acts through: a child window while their page is shown in a
// runtime view, a security level, an optional confirmation and a tool tip.
#include <memory>

#include "pages/QORCtrl.h"
#include "pages/QORLayoutWindow.h"
#include "pages/TButtonStyles.h"
#include "plc/TMemoryType.h"

class TWindow;

class QORWCtrl : public QORCtrl {
 public:
  static constexpr size_t ToolTipSize = 51;  // 50 characters and the terminator

  bool IsWindowControl() const override { return true; }

  virtual void Create(TWindow* view) { DoCreate(view); }
  virtual void AddToolTip(TWindow* view) { DoAddToolTip(view); }
  virtual void Destroy() { DoDestroy(); }
  // The operator's action: privilege check, confirmation, then the class's own action.
  virtual void Execute(tav32App* app);
  virtual void Disable() { DoDisable(); }
  virtual void Enable() { DoEnable(); }
  // "Are you sure you want to continue?"; the box's answer.
  virtual int Confirm();

  TWindow* GetWindow() const { return window_; }
  TWindow* GetView() const { return view_; }

  const char* GetToolTipText() const { return toolTip_; }
  void SetToolTipText(const char* text) { CopyField(toolTip_, text); }
  int16_t GetSecurityLevel() const { return securityLevel_; }
  void SetSecurityLevel(int16_t level) { securityLevel_ = level; }
  int16_t GetCursorStyle() const { return cursorStyle_; }
  void SetCursorStyle(int16_t style) { cursorStyle_ = style; }
  int16_t GetFocusStyle() const { return focusStyle_; }
  void SetFocusStyle(int16_t style) { focusStyle_ = style; }
  int32_t GetConfirmation() const { return confirmation_; }
  void SetConfirmation(int32_t flag) { confirmation_ = flag; }
  int32_t GetShowToolTip() const { return showToolTip_; }
  void SetShowToolTip(int32_t flag) { showToolTip_ = flag; }

  // The window-control level of a record, then the base control's.
  static void WriteBaseObject(const QORWCtrl& control, opstream& os);
  static void ReadBaseObject(QORWCtrl& control, ipstream& is);

  // A float as the integer a register receives: the fraction dropped, saturated at the int32 range,
  // NaN as 0.
  static int32_t ToInt32(float value);
  // Writes one value to a location through the application's devices, converted for its memory
  // type: integer types get the value without its fraction, IEEEFloat the float itself; String and
  // unknown types write nothing, and a NaN is never written.
  static void WriteValue(tav32App& app, int32_t device, int32_t type, int32_t address, uint8_t bit,
                         float value);
  // Reads a location as a float (integer types as their int32 element 0); false when nothing was read.
  static bool ReadValue(tav32App& app, int32_t device, int32_t type, int32_t address, uint8_t bit,
                        float& value);

 protected:
  explicit QORWCtrl(int32_t type);
  // Copies the base control and the six fields; the copy has shown nothing.
  QORWCtrl(const QORWCtrl& other);
  ~QORWCtrl() override;

  // The child window's end (out of the view's layout, destroyed, deleted, pointer cleared) and its
  // enabling.
  static void DestroyChild(TWindow*& window, TWindow* view = nullptr);
  static void EnableChild(TWindow* window, bool enable);

  virtual void DoCreate(TWindow* view) = 0;
  virtual void DoAddToolTip(TWindow* view) = 0;
  virtual void DoExecute(tav32App& app) = 0;
  // The child window's end and its enabling; nothing without a window.
  virtual void DoDestroy() { DestroyChild(window_, view_); }
  // The view's tool tip for the child window when show tool tip is 1.
  void AddChildToolTip(TWindow* view);
  // The fill colour of child windows: the runtime view's background colour.
  static COLORREF ViewBackground(TWindow* view);
  // A child button's look with this control's cursor and focus styles, the face style and the
  // view's background colour; caption and faces are the caller's.
  struct QORButtonData ButtonData(TWindow* view, int16_t faceStyle) const;
  // The window's place from the control's rectangle, then into the view's layout.
  template <class W>
  void PlaceChild(W& window, TWindow* view);
  virtual void DoDisable() { EnableChild(window_, false); }
  virtual void DoEnable() { EnableChild(window_, true); }

  TWindow* window_ = nullptr;  // the owned child window while the page is shown
  TWindow* view_ = nullptr;    // the runtime view that made it; not owned

 private:
  char toolTip_[ToolTipSize] = {};
  int16_t securityLevel_ = 0;
  int16_t cursorStyle_ = CursorArrow;
  int16_t focusStyle_ = FocusDefault;
  int32_t confirmation_ = 0;
  int32_t showToolTip_ = 0;
  // Cleared when the control goes, so an action that ran a modal loop can tell.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The layout window of a view (null when the view is none).
class QORLayoutWindow* LayoutOf(TWindow* view);

template <class W>
void QORWCtrl::PlaceChild(W& window, TWindow* view) {
  const TRect& r = rect_;
  window.SetPosition(r.left, r.top, int32_t(int64_t(r.right) - r.left), int32_t(int64_t(r.bottom) - r.top));
  if (QORLayoutWindow* layout = LayoutOf(view)) window.Attach(*layout);
}
