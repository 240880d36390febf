#pragma once
// Windows and messages. A TWindow is the framework's window object; its handle (HWND) is a number
// that any thread may hold and pass to PostMessage or IsWindow: a handle whose window is gone is
// detected and never dereferenced, and numbers are never reused. The window's Qt widget is created
// by Create and lives on the user-interface thread; a window that paints keeps a back buffer the
// size of its client area, which device contexts draw into and the layer shows.
//
// Members that touch the widget run on the user-interface thread. Called on another thread, those
// that change the window (caption, style, Show, MoveWindow, EnableWindow, SetFocus,
// BringWindowToTop, invalidating, UpdateWindow, CloseWindow, Destroy, DragAcceptFiles) pass their
// work to it, to run in order with the messages while the window exists (Show then answers false);
// GetClientRect answers the size at the last resize, IsWindowVisible the style, and the other
// questions (IsIconic, IsZoomed, screen places) answer as for a window without a widget. Create
// and the timers are refused there.
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Messages.h"
#include "platform/base/ResponseTable.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class QWidget;
class QImage;
class TApplication;
class TDC;
struct TWindowData;

using UINT_PTR = uintptr_t;
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// Any thread. False for a null handle and for one whose window was destroyed.
bool IsWindow(HWND hwnd);
// Any thread, never blocks. A message for a stale handle is dropped (false); with a null handle it
// goes to the application object's response table.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostAppMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Runs the window's handler at once on the user-interface thread (from another thread: waits for
// it; a caller that holds the message-loop lock gets 0, since the wait could never end).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// SendMessage on the user-interface thread; from another thread the message is posted and the call
// returns at once (it never waits for the user-interface thread).
bool SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Any thread: marks the client area for repainting (WM_PAINT follows on the user-interface thread).
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
// User-interface thread. hwnd null: a timer with a fresh id whose callback is proc. Otherwise the
// window's timer id (replacing one of the same id); proc null delivers WM_TIMER(id).
// Periods under 10 ms are 10 ms, the granularity Windows gives.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
bool KillTimer(HWND hwnd, UINT_PTR id);
// The window that has the keyboard focus, or null.
HWND GetFocus();
// Key state as Windows reports it: bit 15 set while the key is down.
int16_t GetKeyState(int virtualKey);
int16_t GetAsyncKeyState(int virtualKey);
// The window object behind a handle; user-interface thread only (null when stale).
class TWindow* GetWindowPtr(HWND hwnd);

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(uintptr_t(1));

// GetWindow: the z-order of siblings, topmost first, as Windows walks it.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;  // the sibling below
constexpr UINT GW_HWNDPREV = 3;  // the sibling above
constexpr UINT GW_CHILD = 5;     // the topmost child
HWND GetWindow(HWND hwnd, UINT cmd);

// Mouse capture: the captured window gets every mouse message, in its own client coordinates, until
// released. User-interface thread.
HWND SetCapture(HWND hwnd);  // returns the window that had the capture
bool ReleaseCapture();
HWND GetCapture();
// The pointer's position in screen coordinates.
bool GetCursorPos(POINT* point);

struct TWindowAttr {
  uint32_t Style = WS_CHILD | WS_VISIBLE;
  uint32_t ExStyle = 0;
  int32_t X = 0, Y = 0, W = 0, H = 0;
  int32_t Id = 0;
};

class TWindow : public TEventHandler {
 public:
  explicit TWindow(TWindow* parent = nullptr, const char* title = nullptr);
  // Destroys the window and deletes the child window objects (the framework destroys windows with
  // their parents).
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TWindowAttr Attr;
  HWND HWindow = nullptr;  // read only: the handle while the window exists
  HWND GetHandle() const { return HWindow; }
  operator HWND() const { return HWindow; }

  // Tree
  TWindow* GetParent() const { return parent_; }
  // Unlinks the window from its old parent (through that parent's RemoveChild) and links it to
  // the new one.
  void SetParent(TWindow* parent);
  // Called on the parent whenever a child leaves it: re-parented or deleted (then the child is
  // part-destroyed: use the pointer as a key only). An override must call this one, which unlinks it.
  virtual void RemoveChild(TWindow* child);
  const std::vector<TWindow*>& GetChildren() const { return children_; }
  TWindow* ChildWithId(int id) const;
  bool IsChildOf(const TWindow* ancestor) const;
  TApplication* GetApplication() const;

  // Life
  virtual bool Create();  // the widget and the handle, SetupWindow (which creates the children)
  virtual void Destroy(int retVal = 0);
  bool IsCreated() const { return HWindow != nullptr; }
  void CreateChildren();             // children not created yet
  virtual bool CanClose();           // true when every child can close
  void CloseWindow(int retVal = 0);  // the closing check, then Destroy

  // Text and style
  void SetCaption(const char* title);
  const std::string& GetCaption() const { return title_; }
  uint32_t GetStyle() const { return Attr.Style; }
  void SetStyle(uint32_t style);
  void ModifyStyle(uint32_t remove, uint32_t add) { SetStyle((Attr.Style & ~remove) | add); }
  uint32_t GetExStyle() const { return Attr.ExStyle; }
  void SetExStyle(uint32_t exStyle) { Attr.ExStyle = exStyle; }
  int GetId() const { return Attr.Id; }

  // Place and visibility
  bool Show(int cmdShow);
  bool IsWindowVisible() const;
  bool IsIconic() const;
  bool IsZoomed() const;
  void MoveWindow(int x, int y, int w, int h, bool repaint = false);
  void MoveWindow(const TRect& r, bool repaint = false) {
    MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
  }
  TRect GetClientRect() const;
  TRect GetWindowRect() const;  // screen coordinates
  TPoint ClientToScreen(const TPoint& p) const;
  TPoint ScreenToClient(const TPoint& p) const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void SetFocus();
  void BringWindowToTop();
  // Place, size and z-order among the siblings (SWP_ flags, HWND_TOP, HWND_BOTTOM or the sibling
  // this window goes right after, that is below). User-interface thread.
  bool SetWindowPos(HWND insertAfter, int x, int y, int w, int h, UINT flags);
  // The window's own cursor, shown while the pointer is over it (a standard id or a cursor resource).
  bool SetCursor(class TModule* module, int cursorId);

  // Painting
  void Invalidate(bool erase = true);
  void InvalidateRect(const TRect& r, bool erase = true);
  void UpdateWindow();  // paints pending invalid parts now
  void SetBkgndColor(COLORREF color);
  COLORREF GetBkgndColor() const;
  // The font the window's text is measured and drawn with; not owned. Null: the system font.
  // (WindowFont.cpp)
  virtual void SetWindowFont(HFONT font, bool redraw = true);
  HFONT GetWindowFont() const;
  virtual void Paint(TDC& dc, bool erase, TRect& rect);
  // The back buffer to PNG (tests and looking at it); false without a buffer or on a write error.
  bool SaveBackBuffer(const char* pngPath) const;
  COLORREF GetBufferPixel(int x, int y) const;  // 0xFFFFFFFF outside the buffer

  // Timers of this window: WM_TIMER with the id
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  bool KillTimer(UINT_PTR id);

  // Messages
  LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(HWindow, msg, w, l); }
  bool PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::PostMessage(HWindow, msg, w, l); }
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = 0);
  // Handles one message: commands go to EvCommand and EvCommandEnable, others to the response
  // table, the rest to DefWindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l);
  // What Windows would do with an unhandled message (erase, paint, close...).
  virtual LRESULT DefWindowProc(UINT msg, WPARAM w, LPARAM l);
  // A command goes to the focus window and its parents up to this window, then (from the main
  // window) to the application.
  virtual LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode);
  virtual void EvCommandEnable(TCommandEnabler& ce);
  // Runs the handling the message would get without the handler that is running: for a native
  // control (button, edit) its own handling of the input event, at once. Call it from a handler.
  LRESULT DefaultProcessing();
  // Before a translated input message is dispatched: the target window's, then its parents', until
  // one returns true (the message is then eaten).
  virtual bool PreProcessMsg(MSG& msg);
  // Where commands start: the focus window when it lies inside this one (frames may choose another).
  virtual TWindow* GetCommandTarget();
  void EvPaint();  // the default WM_PAINT: Paint into the back buffer
  void EvClose();  // the default WM_CLOSE

  void DragAcceptFiles(bool accept);

  // Layer internals (platform/ only).
  QWidget* GetWidget() const;
  QImage* GetBackBuffer(bool create = true);
  void BufferChanged();  // shows the buffer again (user-interface thread)
  TWindowData& Data() const { return *d_; }

 protected:
  virtual void SetupWindow();    // after the handle exists: creates the children
  virtual void CleanupWindow();  // before the handle goes
  // The widget of this window; frames and controls return their own kinds. parentWidget is the
  // parent window's widget (null for a top-level window).
  virtual QWidget* CreateWidget(QWidget* parentWidget);

 private:
  void ApplyStyle();
  void DestroyHandle();
  TWindow* parent_ = nullptr;
  std::vector<TWindow*> children_;
  std::string title_;
  std::unique_ptr<TWindowData> d_;
};
