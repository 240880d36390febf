// What a native control does with its own input, run from inside a handler; per-window
// pre-processing, z-order, capture and window cursors.
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/window/Application.h"
#include "platform/window/Cursor.h"
#include "platform/window/WindowImpl.h"

namespace {

// The Qt input events being translated, innermost last (a handler may open a modal loop).
std::vector<TNativeScope*> g_scopes;
HWND g_capture = nullptr;

QWidget* WidgetOf(HWND h) {
  TWindow* w = GetWindowPtr(h);
  return w ? w->GetWidget() : nullptr;
}

// Siblings in Windows order: topmost first (Qt keeps its children bottom first).
std::vector<HWND> Siblings(QWidget* parent) {
  // The list holds only child widgets that carry a window handle; owned top-level windows are left
  // out.
  std::vector<HWND> v;
  if (!parent) return v;
  for (QObject* o : parent->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    QVariant h = w->property("tavrelHwnd");
    if (h.isValid()) v.push_back(reinterpret_cast<HWND>(uintptr_t(h.toULongLong())));
  }
  std::reverse(v.begin(), v.end());
  return v;
}

}  // namespace

TNativeScope::TNativeScope(QObject* object, QEvent* event, HWND hwnd, UINT owner)
    : object_(object), event_(event), hwnd_(hwnd), owner_(owner) {
  g_scopes.push_back(this);
}

TNativeScope::~TNativeScope() {
  g_scopes.erase(std::remove(g_scopes.begin(), g_scopes.end(), this), g_scopes.end());
}

// Passes the event to the widget at most once per scope; later calls return false. The flag is set
// before the call so that a nested request cannot run it again.
bool TNativeScope::Run() {
  if (ran_) return false;
  ran_ = true;
  // The widget's handling may delete the object; a deleted one counts as having accepted the
  // event.
  QPointer<QObject> guard(object_);
  // QObject::event is public: the widget's own handling, without the layer's filter again
  static_cast<QObject*>(object_)->event(event_);
  accepted_ = !guard || event_->isAccepted();
  return true;
}

// Once the native handling has run, its accept state overrides what the handler answered.
bool TNativeScope::Finish(bool handled) const {
  return ran_ ? accepted_ : handled;
}

// Only the innermost event can be passed on, and only for the window and message it was translated
// for, so a handler cannot run an outer event by mistake.
bool RunNativeHandling(HWND hwnd, UINT msg) {
  if (g_scopes.empty()) return false;
  TNativeScope* s = g_scopes.back();
  if (s->hwnd_ != hwnd || s->owner_ != msg) return false;
  return s->Run();
}

// Checks the window but not the message, and returns 0 whether or not anything ran.
LRESULT TWindow::DefaultProcessing() {
  if (g_scopes.empty() || g_scopes.back()->hwnd_ != HWindow) return 0;
  g_scopes.back()->Run();
  return 0;
}

bool TWindow::PreProcessMsg(MSG&) {
  return false;
}

bool TWindow::SetWindowPos(HWND insertAfter, int x, int y, int w, int h, UINT flags) {
  QWidget* wd = GetWidget();
  if (!wd) return false;
  // MoveWindow needs all four values, so the half that a flag excludes is filled in from the
  // present geometry, the position in the parent's client coordinates.
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    TRect r = GetWindowRect();
    TPoint at = parent_ ? parent_->ScreenToClient(TPoint(r.left, r.top)) : TPoint(r.left, r.top);
    if (flags & SWP_NOMOVE) x = at.x, y = at.y;
    if (flags & SWP_NOSIZE) w = wd->width(), h = wd->height();
    MoveWindow(x, y, w, h, !(flags & SWP_NOREDRAW));
  }
  if (!(flags & SWP_NOZORDER) && insertAfter != HWindow) {
    if (insertAfter == HWND_TOP) {
      wd->raise();
    } else if (insertAfter == HWND_BOTTOM) {
      wd->lower();
    } else if (QWidget* above = WidgetOf(insertAfter)) {
      // stackUnder works only among children of one parent. Returning false here keeps a move
      // already made and skips showing or hiding.
      if (above->parentWidget() != wd->parentWidget()) return false;
      wd->stackUnder(above);
    } else {
      return false;
    }
  }
  if (flags & SWP_SHOWWINDOW) Show(flags & SWP_NOACTIVATE ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) Show(SW_HIDE);
  return true;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) {
    std::vector<HWND> children = Siblings(w);
    return children.empty() ? nullptr : children.front();
  }
  // Qt children A, B, C give C, B, A here: GW_HWNDFIRST is C, the next after B is A, and nothing
  // precedes C. A top-level window is not in the list, so its siblings come back as null.
  std::vector<HWND> v = Siblings(w->parentWidget());
  auto it = std::find(v.begin(), v.end(), hwnd);
  if (it == v.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return v.front();
    case GW_HWNDLAST:
      return v.back();
    case GW_HWNDNEXT:
      return it + 1 == v.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == v.begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND SetCapture(HWND hwnd) {
  HWND previous = GetCapture();
  QWidget* w = WidgetOf(hwnd);
  if (!w || !MessageQueue::IsUiThread()) return previous;
  if (QWidget* old = WidgetOf(previous); old && old != w) old->releaseMouse();
  g_capture = hwnd;
  w->grabMouse();
  return previous;
}

bool ReleaseCapture() {
  if (!MessageQueue::IsUiThread()) return false;
  if (QWidget* w = WidgetOf(g_capture)) w->releaseMouse();
  // Cleared before the notification, so a handler that asks for the capture sees none, and one
  // that takes it anew keeps it.
  HWND was = g_capture;
  g_capture = nullptr;
  if (TWindow* w = GetWindowPtr(was)) w->WindowProc(WM_CAPTURECHANGED, 0, 0);
  return true;
}

bool GetCursorPos(POINT* point) {
  if (!point || !qApp) return false;
  QPoint p = QCursor::pos();
  *point = POINT{p.x(), p.y()};
  return true;
}

// Filters out a handle whose window has gone, though g_capture still holds it.
HWND GetCapture() {
  return IsWindow(g_capture) ? g_capture : nullptr;
}

bool TWindow::SetCursor(TModule*, int cursorId) {
  // An id that cannot be loaded leaves the present cursor as it was; 0 skips the check and removes
  // the window's own cursor.
  if (cursorId && !LoadCursor(cursorId)) return false;
  d_->cursorId = cursorId;
  ApplyWindowCursor(*this);
  return true;
}

void ApplyWindowCursor(TWindow& w) {
  QWidget* wd = w.GetWidget();
  if (!wd) return;
  HCURSOR c = w.Data().cursorId ? LoadCursor(w.Data().cursorId) : nullptr;
  if (c)
    wd->setCursor(CursorOf(c));
  else
    wd->unsetCursor();
}
