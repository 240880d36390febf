// The widget side of windows: Qt events become the Windows messages the program handles, and
// window timers run on Qt timers.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <array>
#include <atomic>
#include <map>

#include "platform/window/Application.h"
#include "platform/window/WindowImpl.h"

namespace {

// Indexed by virtual key code, so an index must stay below 256. The elements are atomic because
// GetKeyState reads them without checking which thread it runs on.
std::array<std::atomic<bool>, 256> g_keyDown{};

// Qt numbers letters, digits and function keys in sequence, so an offset gives the code: Key_C is
// Key_A + 2 and becomes 'A' + 2, which is 'C'. The result 0 means the key has no code here; it can
// then still produce a WM_CHAR.
UINT VirtualKey(const QKeyEvent* e) {
  int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return UINT('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return UINT('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + UINT(k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; Windows has one Tab key and keeps the shift state
    // apart.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Pause:
      return VK_PAUSE;
    case Qt::Key_CapsLock:
      return VK_CAPITAL;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Help:
      return VK_HELP;
    case Qt::Key_Asterisk:
      return VK_MULTIPLY;
    case Qt::Key_Plus:
      return VK_ADD;
    case Qt::Key_Minus:
      return VK_SUBTRACT;
    case Qt::Key_Slash:
      return VK_DIVIDE;
    case Qt::Key_NumLock:
      return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
      return VK_SCROLL;
    default:
      return 0;
  }
}

// Takes the modifiers from the event itself, so a press or release that went to another program is
// made good at the next mouse or key event.
void TrackModifiers(Qt::KeyboardModifiers m) {
  g_keyDown[VK_SHIFT] = bool(m & Qt::ShiftModifier);
  g_keyDown[VK_CONTROL] = bool(m & Qt::ControlModifier);
  g_keyDown[VK_MENU] = bool(m & Qt::AltModifier);
}

UINT MouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
  UINT k = 0;
  if (b & Qt::LeftButton) k |= MK_LBUTTON;
  if (b & Qt::RightButton) k |= MK_RBUTTON;
  if (b & Qt::MiddleButton) k |= MK_MBUTTON;
  if (m & Qt::ShiftModifier) k |= MK_SHIFT;
  if (m & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// The second press of a middle double click arrives as one more WM_MBUTTONDOWN, while left and
// right have their own double-click messages.
UINT MouseMessage(QEvent::Type t, Qt::MouseButton b) {
  bool right = b == Qt::RightButton, middle = b == Qt::MiddleButton;
  switch (t) {
    case QEvent::MouseButtonPress:
      return right ? WM_RBUTTONDOWN : middle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    case QEvent::MouseButtonRelease:
      return right ? WM_RBUTTONUP : middle ? WM_MBUTTONUP : WM_LBUTTONUP;
    case QEvent::MouseButtonDblClick:
      return right ? WM_RBUTTONDBLCLK : middle ? WM_MBUTTONDOWN : WM_LBUTTONDBLCLK;
    default:
      return WM_MOUSEMOVE;
  }
}

// Each coordinate keeps its low 16 bits, x in the low word: (-1, 5) becomes 0x0005FFFF. A receiver
// must sign-extend each half, since a captured mouse can lie left of or above the window.
LPARAM PackPoint(int x, int y) {
  return LPARAM(MAKELONG(WORD(int16_t(x)), WORD(int16_t(y))));
}

// Minimized is tested first because a Qt window minimized from the maximized state carries both
// flags.
UINT SizeType(const QWidget* w) {
  if (w->isMinimized()) return SIZE_MINIMIZED;
  if (w->isMaximized()) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

HWND OwnHandle(const QObject* o) {
  QVariant v = o->property("tavrelHwnd");
  return v.isValid() ? reinterpret_cast<HWND>(uintptr_t(v.toULongLong())) : nullptr;
}

HWND g_focusLost = nullptr;  // the last window whose widget lost the focus

// One instance serves all windows: it holds no state and finds the window through the handle
// stored on the widget.
class TEventTranslator : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override;
};

// Returning true eats the Qt event, false lets the widget handle it too. Size, move, enable and
// focus events are only reported and then go on to the widget; a close is always eaten; for mouse
// and key events the delivery decides.
bool TEventTranslator::eventFilter(QObject* o, QEvent* e) {
  HWND h = OwnHandle(o);
  TWindow* win = GetWindowPtr(h);
  if (!win) return false;
  QWidget* w = static_cast<QWidget*>(o);
  switch (e->type()) {
    case QEvent::Resize:
    case QEvent::WindowStateChange: {
      TWindowData& d = win->Data();
      // The size is stored before WM_SIZE runs, so a handler that reads it gets the new one. A
      // widget of 800 by 600 sends lParam 0x02580320, the width in the low word.
      d.clientW = w->width();
      d.clientH = w->height();
      win->Invalidate(true);
      win->WindowProc(WM_SIZE, SizeType(w), LPARAM(MAKELONG(WORD(w->width()), WORD(w->height()))));
      return false;
    }
    case QEvent::Move: {
      QPoint p = w->pos();
      win->WindowProc(WM_MOVE, 0, PackPoint(p.x(), p.y()));
      return false;
    }
    case QEvent::EnabledChange:
      win->WindowProc(WM_ENABLE, w->isEnabled(), 0);
      return false;
    case QEvent::Close:
      // Qt must not close the widget by itself: the event is refused and eaten, and the handling
      // of WM_CLOSE decides whether the window goes.
      e->ignore();
      win->WindowProc(WM_CLOSE, 0, 0);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      TrackModifiers(me->modifiers());
      // After a release, buttons() no longer contains the button that caused the event, so that
      // button already counts as up here.
      g_keyDown[VK_LBUTTON] = bool(me->buttons() & Qt::LeftButton);
      g_keyDown[VK_RBUTTON] = bool(me->buttons() & Qt::RightButton);
      QPoint p = me->position().toPoint();
      // while a window has the capture, the mouse is its own, in its client coordinates
      if (HWND cap = GetCapture(); cap && cap != h) {
        if (QWidget* cw = GetWindowPtr(cap)->GetWidget()) {
          // The event's own position is relative to the widget under the pointer, so the way leads
          // through screen coordinates: pointer (300, 200) with the capturing client area at (400,
          // 150) gives (-100, 50).
          QPoint c = cw->mapFromGlobal(me->globalPosition().toPoint());
          MSG m{cap, MouseMessage(e->type(), me->button()), MouseKeys(me->buttons(), me->modifiers()),
                PackPoint(c.x(), c.y())};
          DeliverInputMessage(m);
          // Eaten even when no handler took the message, so the widget under the pointer does not
          // react during a capture.
          return true;
        }
      }
      MSG m{h, MouseMessage(e->type(), me->button()), MouseKeys(me->buttons(), me->modifiers()),
            PackPoint(p.x(), p.y())};
      // The scope must exist before the delivery, because a handler may run the control's own
      // handling of this event through it.
      TNativeScope native(o, e, h, m.message);
      return native.Finish(DeliverInputMessage(m));
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      TrackModifiers(ke->modifiers());
      UINT vk = VirtualKey(ke);
      bool down = e->type() == QEvent::KeyPress;
      // Set after TrackModifiers, so that for Shift, Control or Alt itself the press or release
      // decides, whatever modifiers the event carried.
      if (vk) g_keyDown[vk] = down;
      // Repeat count 1 in the low word, bit 30 for a key that was already down, bit 31 for a
      // release: a first press is 0x00000001, a repeat 0x40000001, a release 0xC0000001.
      LPARAM flags = 1 | (IsKeyRepeat(*ke) ? (1 << 30) : 0) | (down ? 0 : (3u << 30));
      // the character as the program's byte; one that 1252 cannot hold is never a WM_CHAR
      int c = down && !ke->text().isEmpty() ? ByteOf1252(ke->text().toUcs4().value(0)) : -1;
      // Neither a key code nor a character: no message can be formed. This includes the release of
      // a key without a code, since c is -1 for every release.
      if (!vk && c <= 0) return false;
      // A text field types on WM_CHAR (a handler of WM_CHAR filters what is typed); other
      // controls act on the key itself.
      bool typed = c > 0 && (w->testAttribute(Qt::WA_InputMethodEnabled) || !vk);
      // Pressing A in a text field sends WM_KEYDOWN and then WM_CHAR, and the field's own handling
      // belongs to WM_CHAR; on a control without text input it belongs to WM_KEYDOWN. A key
      // without a code sends no WM_KEYDOWN, so WM_CHAR has to own it.
      TNativeScope native(o, e, h, !down ? WM_KEYUP : typed ? WM_CHAR : WM_KEYDOWN);
      bool handled = false;
      if (vk) {
        MSG m{h, down ? WM_KEYDOWN : WM_KEYUP, vk, flags};
        handled = DeliverInputMessage(m);
      }
      // The WM_KEYDOWN handler may have destroyed the window, so the handle is looked up again.
      if (c > 0 && GetWindowPtr(h)) {
        MSG m{h, WM_CHAR, WPARAM(c), flags};
        // The delivery stands left of the ||, so WM_CHAR goes out even when WM_KEYDOWN was
        // handled.
        handled = DeliverInputMessage(m) || handled;
      }
      return native.Finish(handled);
    }
    case QEvent::FocusIn: {
      HWND lost = g_focusLost;  // wParam: the window that lost the focus, as Windows gives it
      // Used once: a later focus gain with no loss seen before it reports null, not an old window.
      g_focusLost = nullptr;
      win->WindowProc(WM_SETFOCUS, WPARAM(lost), 0);
      return false;
    }
    case QEvent::FocusOut:
      g_focusLost = h;
      win->WindowProc(WM_KILLFOCUS, 0, 0);
      return false;
    default:
      return false;
  }
}

// Created at first use and never deleted, so the filter outlives the widgets it is installed on.
TEventTranslator* Translator() {
  static TEventTranslator* t = new TEventTranslator;
  return t;
}

// Window timers: one Qt timer per (window, id).
struct TimerKey {
  // Ordered by window, then id, so two windows can use the same id without clashing. A null hwnd
  // marks a timer without a window.
  HWND hwnd;
  UINT_PTR id;
  bool operator<(const TimerKey& o) const { return hwnd != o.hwnd ? hwnd < o.hwnd : id < o.id; }
};
// The timers have no Qt parent; this map is their only owner, so whoever removes an entry must
// also delete its timer.
std::map<TimerKey, QTimer*> g_timers;
// Starts at 1 because SetTimer returns 0 for failure.
UINT_PTR g_nextTimerId = 1;

}  // namespace

// A timer that outlived its window removes itself here. A callback is called directly, past the
// application's ProcessAppMsg; without one, WM_TIMER takes the path of input messages, which for a
// null handle ends at the application's response table.
void FireWindowTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  if (hwnd && !IsWindow(hwnd)) {
    KillTimer(hwnd, id);
    return;
  }
  if (proc) {
    proc(hwnd, WM_TIMER, id, GetTickCount());
    return;
  }
  MSG m{hwnd, WM_TIMER, WPARAM(id), 0};
  DeliverInputMessage(m);
}

TBufferWidget::TBufferWidget(HWND owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  // Tells Qt that the widget fills its whole area, so Qt does not clear the background before each
  // paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, Qt reports mouse moves only while a button is held, and WM_MOUSEMOVE would
  // be missing otherwise.
  setMouseTracking(true);
  // The event filter finds the window through this property; without it events pass untranslated.
  setProperty("tavrelHwnd", qulonglong(reinterpret_cast<uintptr_t>(owner)));
  installEventFilter(Translator());
}

void TBufferWidget::paintEvent(QPaintEvent*) {
  TWindow* win = GetWindowPtr(owner_);
  if (!win) return;
  // Runs before the buffer is fetched and the painter opened, so that what the window draws now is
  // in the picture copied to the screen.
  PaintPending(*win, TRect());
  if (QImage* buf = win->GetBackBuffer(false)) {
    QPainter p(this);
    p.drawImage(0, 0, *buf);
  }
}

void TBufferWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
}

// Remembers release times between calls. After a release at 1000 ms, a press of the same key at
// 1005 is a repeat and one at 1006 is a new press; an event with time 0 is not judged by time.
bool IsKeyRepeat(const QKeyEvent& e) {
  static std::map<int, quint64> released;  // key -> time of its last release
  if (e.isAutoRepeat()) return true;
  if (e.type() == QEvent::KeyRelease) {
    released[e.key()] = e.timestamp();
    return false;
  }
  auto it = released.find(e.key());
  // the display sends a repeat as a release and a press at the same moment
  bool repeat = it != released.end() && e.timestamp() >= it->second && e.timestamp() - it->second <= 5 &&
                e.timestamp() != 0;
  // The press uses up the release, so one release can mark at most one press as a repeat.
  if (it != released.end()) released.erase(it);
  return repeat;
}

// Widgets of other kinds (frames, controls) get the same translation.
void InstallTranslator(QWidget* w) {
  // The filter has no effect until the widget carries the "tavrelHwnd" property, which is not set
  // here.
  if (w) w->installEventFilter(Translator());
}

bool DeliverInputMessage(MSG& msg) {
  msg.time = GetTickCount();
  TApplication* app = GetApplicationObject();
  if (app && app->ProcessAppMsg(msg)) return true;
  LRESULT r = 0;
  if (!msg.hwnd) return app && app->Handle(msg.message, msg.wParam, msg.lParam, r);
  TWindow* w = GetWindowPtr(msg.hwnd);
  if (!w) return false;
  TEventHandler::TEventInfo info(msg.message);
  // Looked up before the call because the handler may destroy the window. The result of WindowProc
  // is no help: it does not say whether a handler ran. WM_COMMAND always counts as handled.
  bool has = msg.message == WM_COMMAND || w->Find(info);
  w->WindowProc(msg.message, msg.wParam, msg.lParam);
  return has;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (!qApp || !MessageQueue::IsUiThread()) return 0;
  if (hwnd && !IsWindow(hwnd)) return 0;
  // A timer without a window named by its id again is re-armed, as Windows does; otherwise it
  // gets a new id.
  if (!hwnd && (id == 0 || !g_timers.count({nullptr, id}))) id = g_nextTimerId++;
  // Id 0 is refused for a window, since KillTimer takes it to mean all timers of that window.
  if (hwnd && id == 0) return 0;
  // Stops a timer of the same key first; overwriting its map entry would leave it running with no
  // owner.
  KillTimer(hwnd, id);
  if (ManualTimerStart(hwnd, id, elapseMs, proc)) return id;
  auto* t = new QTimer;
  t->setTimerType(Qt::PreciseTimer);  // a Windows timer never fires early
  t->setInterval(int(std::max<UINT>(elapseMs, 10)));
  // Captures the handle, not the window object, so a timeout after the window's end meets a stale
  // handle that FireWindowTimer can detect.
  QObject::connect(t, &QTimer::timeout, [hwnd, id, proc] { FireWindowTimer(hwnd, id, proc); });
  g_timers[{hwnd, id}] = t;
  t->start();
  return id;
}

// Stops manual and Qt timers alike and answers whether any was found. With a null handle, id 0 is
// an ordinary id and does not stop all windowless timers.
bool KillTimer(HWND hwnd, UINT_PTR id) {
  if (!MessageQueue::IsUiThread()) return false;
  bool any = ManualTimerStop(hwnd, id);
  for (auto it = g_timers.begin(); it != g_timers.end();) {
    // id 0 with a window: every timer of that window (used when the window goes)
    if (it->first.hwnd == hwnd && (it->first.id == id || (hwnd && id == 0))) {
      it->second->stop();
      // A timer can be killed from its own callback; deleting it at once would destroy the object
      // while it is still sending its signal.
      it->second->deleteLater();
      it = g_timers.erase(it);
      any = true;
    } else {
      ++it;
    }
  }
  return any;
}

HWND GetFocus() {
  if (!MessageQueue::IsUiThread()) return nullptr;
  return HandleOfWidget(QApplication::focusWidget());
}

void SetKeyDown(UINT vk, bool down) {
  if (vk < 256) g_keyDown[vk] = down;
}

int16_t GetKeyState(int vk) {
  // As a 16-bit signed value 0x8000 is -32768, so callers may test for a negative result as well
  // as for the bit. The low bit, the toggle state on Windows, is never set.
  return (vk >= 0 && vk < 256 && g_keyDown[vk]) ? int16_t(0x8000) : 0;
}
int16_t GetAsyncKeyState(int vk) {
  return GetKeyState(vk);
}

void TWindow::DragAcceptFiles(bool accept) {
  if (HWindow && !MessageQueue::IsUiThread()) {
    // Only the flag is captured; the window arrives as an argument when the work runs, so no
    // pointer to it is kept while the call waits.
    MessageQueue::PostCall(HWindow, [accept](TWindow& w) { w.DragAcceptFiles(accept); });
    return;
  }
  // The flag and the style bit are kept even when there is no widget yet.
  d_->acceptFiles = accept;
  if (accept)
    Attr.ExStyle |= WS_EX_ACCEPTFILES;
  else
    Attr.ExStyle &= ~WS_EX_ACCEPTFILES;
  if (QWidget* w = d_->widget) w->setAcceptDrops(accept);
}
