#pragma once
// Layer internals behind TWindow: the widget side, the message queue and text conversion.
// Included by platform/*.cpp only.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/window/Cursor.h"
#include "platform/window/Window.h"

struct TWindowData {
  QPointer<QWidget> widget;
  QImage buffer;       // the back buffer, allocated at the first paint or device context
  TRect update;        // the part waiting for WM_PAINT
  bool erase = false;  // the waiting part is erased first
  TRect paintRect;     // while WM_PAINT runs: the part being painted
  bool paintErase = false;
  int32_t clientW = 0, clientH = 0;  // kept on every resize, for contexts on other threads
  COLORREF bkgnd = 0x00FFFFFF;
  bool hasBkgnd = false;
  HFONT font = nullptr;  // SetWindowFont; not owned
  bool acceptFiles = false;
  bool destroying = false;
  int cursorId = 0;  // the window's own cursor (SetCursor), 0 for the class cursor
};

// The widget of a plain window: shows the back buffer and asks the window to paint into it.
class TBufferWidget : public QWidget {
 public:
  TBufferWidget(HWND owner, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  HWND owner_;
};

// Texts are byte strings in the code page 1252, one byte per character both ways (CodePage.cpp).
QString FromBytes(const char* text);
inline QString FromBytes(const std::string& text) {
  return FromBytes(text.c_str());
}
std::string ToBytes(const QString& text);  // a character outside 1252 becomes "?"
QChar CharOf1252(uint8_t byte);
int ByteOf1252(char32_t c);  // -1 when 1252 cannot hold the character
bool Fits1252(const QString& text);
// For the line edits of the layer: refuses typed or pasted text that does not fit 1252 or that
// would exceed the limit in bytes (0: no limit).
class QValidator;
class QObject;
QValidator* Make1252Validator(int byteLimit, QObject* parent);
// A text for a widget that would guess rich text (tool tips, labels): always shown as written.
QString PlainTextForQt(const QString& text);

// The handle a widget belongs to (its own or its nearest ancestor's), or null.
HWND HandleOfWidget(const QWidget* w);

// A held key's repeat: marked so by Qt, or (on displays whose repeats Qt cannot tell) a press
// that comes at once after a release of the same key. Call it for every key event, in order.
class QKeyEvent;
bool IsKeyRepeat(const QKeyEvent& e);

// Translates the Qt events of a window's widget into messages (any kind of widget).
void InstallTranslator(QWidget* w);

// Called by the widget side for every translated input message: the application's ProcessAppMsg
// first, then the window. True when something handled it (the Qt event is then eaten).
bool DeliverInputMessage(MSG& msg);
// Key state kept by the layer for input that no window translates (an open menu's keys).
void SetKeyDown(UINT virtualKey, bool down);
// One Qt input event while its messages are delivered: the message that owns the native control's
// own handling of it (owner), and whether that handling ran from inside a handler.
class QEvent;
class TNativeScope {
 public:
  TNativeScope(QObject* object, QEvent* event, HWND hwnd, UINT owner);
  ~TNativeScope();
  TNativeScope(const TNativeScope&) = delete;
  TNativeScope& operator=(const TNativeScope&) = delete;
  bool Run();
  // What the event filter returns: eaten when the native handling ran (and took the event) or a
  // handler took the message instead of it.
  bool Finish(bool handled) const;

 private:
  friend bool RunNativeHandling(HWND, UINT);
  friend class TWindow;
  QObject* object_;
  QEvent* event_;
  HWND hwnd_;
  UINT owner_;
  bool ran_ = false;
  bool accepted_ = false;
};
// A native control's own handling of the Qt input event that the message msg of the window came
// from, run now (once); false when there is none to run (WindowNative.cpp).
bool RunNativeHandling(HWND hwnd, UINT msg);
void ApplyWindowCursor(TWindow& w);
class QCursor;
QCursor CursorOf(HCURSOR cursor);  // Cursor.cpp
// Window timers (WindowInput.cpp) and the tests' manual clock behind them (TimerClock.cpp).
void FireWindowTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc);
bool ManualTimerStart(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);  // false: real timers
bool ManualTimerStop(HWND hwnd, UINT_PTR id);
// Paints the pending part of a window into its back buffer (user-interface thread).
void PaintPending(TWindow& w, const TRect& exposed);

// The message queue (MessageQueue.cpp).
namespace MessageQueue {
enum class Kind { Post, Quit, Invalidate, Sent, Call };
void Start();  // the user-interface thread's pump exists from here on
bool Post(Kind kind, HWND hwnd, UINT msg, WPARAM w, LPARAM l, const RECT* rect = nullptr);
LRESULT SendFromOtherThread(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
// Runs work on the user-interface thread, in order with the messages, while hwnd is a window.
bool PostCall(HWND hwnd, std::function<void(TWindow&)> work);
void DropApplicationMessages();  // null-handle messages of an application object that ended
bool QuitSeen(int* code);        // a quit message was taken since the last ResetQuit
void ResetQuit();
bool IsUiThread();
}  // namespace MessageQueue

// Rethrown by the message loop; an exception that escaped a handler is kept here.
void StoreHandlerException();
