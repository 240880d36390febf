#pragma once
// Layer internals behind TWindow: the widget side, the message queue and text conversion.
// Included by platform/*.cpp only.
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/window/Window.h"

struct TWindowData {
  QPointer<QWidget> widget;
  QImage buffer;         // the back buffer, allocated at the first paint or device context
  TRect update;          // the part waiting for WM_PAINT
  bool erase = false;    // the waiting part is erased first
  TRect paintRect;       // while WM_PAINT runs: the part being painted
  bool paintErase = false;
  int32_t clientW = 0, clientH = 0;  // kept on every resize, for contexts on other threads
  COLORREF bkgnd = 0x00FFFFFF;
  bool hasBkgnd = false;
  bool acceptFiles = false;
  bool destroying = false;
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

// Texts are byte strings: UTF-8 when they are valid UTF-8, else Latin-1 (pages written on Windows).
QString FromBytes(const char* text);
inline QString FromBytes(const std::string& text) {
  return FromBytes(text.c_str());
}
std::string ToBytes(const QString& text);

// The handle a widget belongs to (its own or its nearest ancestor's), or null.
HWND HandleOfWidget(const QWidget* w);

// Translates the Qt events of a window's widget into messages (any kind of widget).
void InstallTranslator(QWidget* w);

// Called by the widget side for every translated input message: the application's ProcessAppMsg
// first, then the window. True when something handled it (the Qt event is then eaten).
bool DeliverInputMessage(MSG& msg);
// Key state kept by the layer for input that no window translates (an open menu's keys).
void SetKeyDown(UINT virtualKey, bool down);
// Paints the pending part of a window into its back buffer (user-interface thread).
void PaintPending(TWindow& w, const TRect& exposed);

// The message queue (MessageQueue.cpp).
namespace MessageQueue {
enum class Kind { Post, Quit, Invalidate, Sent };
void Start();  // the user-interface thread's pump exists from here on
bool Post(Kind kind, HWND hwnd, UINT msg, WPARAM w, LPARAM l, const RECT* rect = nullptr);
LRESULT SendFromOtherThread(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
void DropApplicationMessages();  // null-handle messages of an application object that ended
bool QuitSeen(int* code);        // a quit message was taken since the last ResetQuit
void ResetQuit();
bool IsUiThread();
}  // namespace MessageQueue

// Rethrown by the message loop; an exception that escaped a handler is kept here.
void StoreHandlerException();
