/*
 * Puts windows with handles, messages and a painted back buffer on top of Qt widgets. Create
 * registers a handle, builds the widget and then the children; Destroy takes them down again but
 * leaves the TWindow object, which can be created anew. A message goes from SendMessage to
 * WindowProc, the window's own table and then DefWindowProc, while commands travel from the
 * focused window up to this one. Invalidation gathers a pending rectangle that PaintPending turns
 * into erase and paint messages. Widgets belong to the user-interface thread, so many members
 * called elsewhere post themselves there and return at once.
 */
#include "platform/window/Window.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

#include "platform/gdi/DC.h"
#include "platform/gdi/DCCore.h"
#include "platform/window/Application.h"
#include "platform/window/MessageBox.h"
#include "platform/window/WindowImpl.h"

namespace {

// Handles are numbers from a counter that never goes back; the table maps live ones to windows.
std::mutex g_handleMutex;
std::map<uintptr_t, TWindow*> g_handles;
uintptr_t g_nextHandle = 0x1000;

HWND RegisterHandle(TWindow* w) {
  std::lock_guard<std::mutex> l(g_handleMutex);
  uintptr_t h = g_nextHandle;
  // Since numbers are not reused, a handle kept after its window died cannot reach a newer window.
  g_nextHandle += 4;
  g_handles[h] = w;
  return reinterpret_cast<HWND>(h);
}

void UnregisterHandle(HWND h) {
  std::lock_guard<std::mutex> l(g_handleMutex);
  g_handles.erase(reinterpret_cast<uintptr_t>(h));
}

// A member that touches the widget, called on another thread, passes its work to the
// user-interface thread, where it runs on the window if that still exists (true: passed on).
// Without a handle there is no widget, and the member runs where it was called.
bool PassedToUi(HWND h, std::function<void(TWindow&)> work) {
  if (!h || MessageQueue::IsUiThread()) return false;
  // `work` runs after the caller has returned, so it must hold copies and no pointers to the
  // caller's arguments. On true the caller has to return without doing the work itself.
  MessageQueue::PostCall(h, std::move(work));
  return true;
}

QColor ToQColor(COLORREF c) {
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

bool IsWindow(HWND hwnd) {
  if (!hwnd) return false;
  std::lock_guard<std::mutex> l(g_handleMutex);
  return g_handles.count(reinterpret_cast<uintptr_t>(hwnd)) != 0;
}

TWindow* GetWindowPtr(HWND hwnd) {
  if (!hwnd) return nullptr;
  // The lock covers the lookup, not the window: the pointer is good only while the window lives,
  // so look the handle up again after running handlers that may delete it.
  std::lock_guard<std::mutex> l(g_handleMutex);
  auto it = g_handles.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == g_handles.end() ? nullptr : it->second;
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // A null handle is allowed and addresses the application; a dead one is refused.
  if (hwnd && !IsWindow(hwnd)) return false;
  return MessageQueue::Post(MessageQueue::Kind::Post, hwnd, msg, w, l);
}

bool PostAppMessage(UINT msg, WPARAM w, LPARAM l) {
  return PostMessage(nullptr, msg, w, l);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  if (!MessageQueue::IsUiThread()) return MessageQueue::SendFromOtherThread(hwnd, msg, w, l);
  // A handler may call SendMessage again, so this mutex has to allow a second lock by the same
  // thread.
  TMutex::Lock lock(GetMessageLoopMutex());
  if (!hwnd) {
    LRESULT r = 0;
    // Without a window the application's table is asked. Only WM_COMMAND carries an id, in its low
    // word: 0x00010064 gives id 100.
    if (TApplication* app = GetApplicationObject())
      app->Handle(msg, w, l, r, msg == WM_COMMAND ? LOWORD(w) : 0);
    return r;
  }
  TWindow* win = GetWindowPtr(hwnd);
  return win ? win->WindowProc(msg, w, l) : 0;
}

bool SendNotifyMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // Off the user-interface thread the message is posted, so the caller does not wait for the
  // handler.
  if (!MessageQueue::IsUiThread()) return PostMessage(hwnd, msg, w, l);
  if (hwnd && !IsWindow(hwnd)) return false;
  SendMessage(hwnd, msg, w, l);
  return true;
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
  if (!IsWindow(hwnd)) return false;
  if (MessageQueue::IsUiThread()) {
    TWindow* win = GetWindowPtr(hwnd);
    if (rect)
      win->InvalidateRect(TRect(*rect), erase);
    else
      win->Invalidate(erase);
    return true;
  }
  return MessageQueue::Post(MessageQueue::Kind::Invalidate, hwnd, 0, erase, 0, rect);
}

// TWindow

TWindow::TWindow(TWindow* parent, const char* title) : d_(std::make_unique<TWindowData>()) {
  if (title) title_ = title;
  // Only a default: a derived constructor can set another style, as long as it does so before
  // Create.
  if (!parent) Attr.Style = WS_OVERLAPPEDWINDOW;
  SetParent(parent);
}

TWindow::~TWindow() {
  // The derived part of the object is already gone here, so its overrides no longer run. A class
  // that needs its own cleanup must be destroyed before it is deleted.
  Destroy();
  while (!children_.empty()) delete children_.back();  // each unlinks itself
  SetParent(nullptr);
  // Keeps the application from holding a pointer to a deleted main window.
  if (TApplication* app = GetApplicationObject())
    if (app->GetMainWindow() == this) app->SetMainWindow(nullptr);
}

// Changes the tree of TWindow objects only; a widget that already exists keeps its Qt parent.
void TWindow::SetParent(TWindow* parent) {
  if (parent_ == parent) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

void TWindow::RemoveChild(TWindow* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

TWindow* TWindow::ChildWithId(int id) const {
  // Direct children only; with a duplicate id the one added first wins.
  for (TWindow* c : children_)
    if (c->Attr.Id == id) return c;
  return nullptr;
}

bool TWindow::IsChildOf(const TWindow* ancestor) const {
  // A window counts as a child of itself, which GetCommandTarget uses when the focus is on the
  // window itself.
  for (const TWindow* w = this; w; w = w->parent_)
    if (w == ancestor) return true;
  return false;
}

TApplication* TWindow::GetApplication() const {
  return GetApplicationObject();
}

QWidget* TWindow::CreateWidget(QWidget* parentWidget) {
  return new TBufferWidget(HWindow, parentWidget);
}

bool TWindow::Create() {
  // Calling Create on a created window does nothing. A parent must be created first, since its
  // widget becomes the parent of this one.
  if (HWindow) return true;
  if (!qApp || !MessageQueue::IsUiThread()) return false;
  if (parent_ && !parent_->HWindow) return false;
  // Registered before the widget is made, because CreateWidget hands the handle on to it.
  HWindow = RegisterHandle(this);
  QWidget* pw = parent_ ? parent_->GetWidget() : nullptr;
  QWidget* w = CreateWidget(pw);
  if (!w) {
    UnregisterHandle(HWindow);
    HWindow = nullptr;
    return false;
  }
  d_->widget = w;
  // Lets HandleOfWidget find the window from its widget or from one nested inside.
  w->setProperty("tavrelHwnd", qulonglong(reinterpret_cast<uintptr_t>(HWindow)));
  // Qt embeds a widget in its parent by default. An owned window that is no WS_CHILD, such as a
  // dialog, gets the window flag to stand on its own while keeping its parent.
  if (!(Attr.Style & WS_CHILD) && w->parentWidget() && !w->isWindow()) w->setWindowFlag(Qt::Window, true);
  if (!title_.empty()) w->setWindowTitle(FromBytes(title_));
  if (Attr.W > 0 && Attr.H > 0) w->resize(Attr.W, Attr.H);
  // A child is moved even to 0,0, but for other windows 0,0 counts as no position given and the
  // placement is left open.
  if (Attr.X != CW_USEDEFAULT && (Attr.Style & WS_CHILD || Attr.X || Attr.Y)) w->move(Attr.X, Attr.Y);
  // These copies of the size let GetClientRect answer on other threads, where the widget must not
  // be asked.
  d_->clientW = w->width();
  d_->clientH = w->height();
  // The whole client area starts out pending, so the first paint erases and draws all of it.
  d_->update = GetClientRect();
  d_->erase = true;
  InstallTranslator(w);
  ApplyStyle();
  ApplyWindowCursor(*this);
  if (d_->acceptFiles) DragAcceptFiles(true);
  SetupWindow();
  // Shown last, when the children exist. SetupWindow may have destroyed the window, hence the
  // check of the handle.
  if (HWindow && (Attr.Style & WS_VISIBLE)) w->setVisible(true);
  return HWindow != nullptr;
}

void TWindow::SetupWindow() {
  CreateChildren();
}
void TWindow::CleanupWindow() {}

void TWindow::CreateChildren() {
  // Goes by index because creating a child may add to the list, which would invalidate iterators.
  // Children created earlier are skipped.
  for (size_t i = 0; i < children_.size(); ++i)
    if (!children_[i]->HWindow) children_[i]->Create();
}

void TWindow::Destroy(int retVal) {
  if (PassedToUi(HWindow, [retVal](TWindow& w) { w.Destroy(retVal); })) return;
  if (!HWindow || d_->destroying) return;
  // Stops a second run when a WM_DESTROY handler or CleanupWindow calls Destroy again.
  d_->destroying = true;
  // Sent while handle, widget and children still exist, so the handler can use them. The children
  // then go, last added first, and this window's handle after them.
  WindowProc(WM_DESTROY, 0, 0);
  CleanupWindow();
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) (*it)->Destroy(retVal);
  DestroyHandle();
  d_->destroying = false;
  TApplication* app = GetApplicationObject();
  // Destroying the main window ends the program's message loop, with retVal as the exit code.
  if (app && app->GetMainWindow() == this) PostQuitMessage(retVal);
}

void TWindow::DestroyHandle() {
  HWND h = HWindow;
  ::KillTimer(h, 0);  // id 0 of a window: all its timers
  // The handle goes before hide(), so events caused by hiding can no longer look this window up by
  // it.
  UnregisterHandle(h);
  HWindow = nullptr;
  if (QWidget* w = d_->widget) {
    w->setProperty("tavrelHwnd", QVariant());
    w->hide();
    w->deleteLater();  // may be inside one of its own event handlers
  }
  d_->widget = nullptr;
  d_->buffer = QImage();
  d_->update = TRect();
}

bool TWindow::CanClose() {
  // Walks a copy, since a child's CanClose may run code that changes the list. The first refusal
  // ends the search.
  for (TWindow* c : std::vector<TWindow*>(children_))
    if (c->HWindow && !c->CanClose()) return false;
  return true;
}

void TWindow::CloseWindow(int retVal) {
  if (PassedToUi(HWindow, [retVal](TWindow& w) { w.CloseWindow(retVal); })) return;
  TApplication* app = GetApplicationObject();
  // For the main window the application decides; other windows decide for themselves and their
  // children.
  bool ok = (app && app->GetMainWindow() == this) ? app->CanClose() : CanClose();
  if (ok) Destroy(retVal);
}

void TWindow::EvClose() {
  CloseWindow(0);
}

void TWindow::SetCaption(const char* title) {
  // Copied first, because the caller's pointer may be gone when the posted call runs. Null means
  // an empty title.
  std::string text = title ? title : "";
  if (PassedToUi(HWindow, [text](TWindow& w) { w.SetCaption(text.c_str()); })) return;
  title_ = std::move(text);
  if (d_->widget) d_->widget->setWindowTitle(FromBytes(title_));
}

void TWindow::SetStyle(uint32_t style) {
  if (PassedToUi(HWindow, [style](TWindow& w) { w.SetStyle(style); })) return;
  Attr.Style = style;
  ApplyStyle();
}

void TWindow::ApplyStyle() {
  QWidget* w = d_->widget;
  if (!w) return;
  w->setEnabled(!(Attr.Style & WS_DISABLED));
  // The frame flags concern top-level windows; embedded ones only take the enabled state.
  if (w->isWindow()) {
    bool wasVisible = w->isVisible();
    Qt::WindowFlags f = w->windowFlags();
    Qt::WindowFlags want = f;
    want.setFlag(Qt::WindowMinimizeButtonHint, Attr.Style & WS_MINIMIZEBOX);
    want.setFlag(Qt::WindowMaximizeButtonHint, Attr.Style & WS_MAXIMIZEBOX);
    want.setFlag(Qt::WindowSystemMenuHint, Attr.Style & WS_SYSMENU);
    want.setFlag(Qt::WindowCloseButtonHint, Attr.Style & WS_SYSMENU);
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so both must be set: a border alone
    // gives no title bar.
    want.setFlag(Qt::WindowTitleHint, (Attr.Style & WS_CAPTION) == WS_CAPTION);
    want.setFlag(Qt::FramelessWindowHint, !(Attr.Style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER)));
    if (want != f) {
      // setWindowFlags hides the widget, so it is called only on a change and a visible window is
      // shown again. CustomizeWindowHint makes Qt follow the single button and title hints.
      w->setWindowFlags(want | Qt::CustomizeWindowHint);
      if (wasVisible) w->show();
    }
  }
}

bool TWindow::Show(int cmdShow) {
  // Returns whether the window was visible before; a call from another thread cannot know that and
  // gives false.
  if (PassedToUi(HWindow, [cmdShow](TWindow& w) { w.Show(cmdShow); })) return false;
  QWidget* w = d_->widget;
  if (!w) return false;
  bool was = w->isVisible();
  // top-level windows and page windows inside a multi-document client have a window state
  const bool framed = w->isWindow() || w->windowType() == Qt::SubWindow;
  switch (cmdShow) {
    case SW_HIDE:
      w->hide();
      // The style bit follows each show and hide, so IsWindowVisible can answer from it on other
      // threads.
      Attr.Style &= ~WS_VISIBLE;
      return was;
    case SW_SHOWMAXIMIZED:
      framed ? w->showMaximized() : w->show();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      framed ? w->showMinimized() : w->show();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      framed ? w->showNormal() : w->show();
      break;
    default:
      w->show();
      break;
  }
  Attr.Style |= WS_VISIBLE;
  return was;
}

bool TWindow::IsWindowVisible() const {
  // Off the user-interface thread this is the window's own style bit; Qt's answer below also takes
  // hidden parents into account.
  if (!MessageQueue::IsUiThread()) return HWindow && (Attr.Style & WS_VISIBLE);
  return d_->widget && d_->widget->isVisible();
}
bool TWindow::IsIconic() const {
  return MessageQueue::IsUiThread() && d_->widget && d_->widget->isMinimized();
}
bool TWindow::IsZoomed() const {
  return MessageQueue::IsUiThread() && d_->widget && d_->widget->isMaximized();
}

void TWindow::MoveWindow(int x, int y, int w, int h, bool repaint) {
  if (PassedToUi(HWindow, [=](TWindow& win) { win.MoveWindow(x, y, w, h, repaint); })) return;
  // Kept as given, even without a widget, so that a later Create can use them. Only the widget's
  // size is held at 0 or more: a width of -5 stays in Attr.W while the widget gets 0.
  Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
  if (QWidget* wd = d_->widget) {
    wd->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    if (repaint) Invalidate(true);
  }
}

TRect TWindow::GetClientRect() const {
  // Other threads get the stored size, or an empty rectangle when there is no handle.
  if (!MessageQueue::IsUiThread()) return HWindow ? TRect(0, 0, d_->clientW, d_->clientH) : TRect();
  if (!d_->widget) return TRect();
  return TRect(0, 0, d_->widget->width(), d_->widget->height());
}

TRect TWindow::GetWindowRect() const {
  QWidget* w = d_->widget;
  if (!w || !MessageQueue::IsUiThread()) return TRect();
  QPoint p = w->mapToGlobal(QPoint(0, 0));
  // Right and bottom lie one past the last pixel: a widget of 200 by 80 at 100,50 gives
  // 100,50,300,130.
  return TRect(p.x(), p.y(), p.x() + w->width(), p.y() + w->height());
}

TPoint TWindow::ClientToScreen(const TPoint& p) const {
  // Without a widget, or on another thread, the point comes back unconverted.
  if (!d_->widget || !MessageQueue::IsUiThread()) return p;
  QPoint q = d_->widget->mapToGlobal(QPoint(p.x, p.y));
  return TPoint(q.x(), q.y());
}

TPoint TWindow::ScreenToClient(const TPoint& p) const {
  if (!d_->widget || !MessageQueue::IsUiThread()) return p;
  QPoint q = d_->widget->mapFromGlobal(QPoint(p.x, p.y));
  return TPoint(q.x(), q.y());
}

void TWindow::EnableWindow(bool enable) {
  if (PassedToUi(HWindow, [enable](TWindow& w) { w.EnableWindow(enable); })) return;
  if (enable)
    Attr.Style &= ~WS_DISABLED;
  else
    Attr.Style |= WS_DISABLED;
  if (d_->widget) d_->widget->setEnabled(enable);
}

bool TWindow::IsWindowEnabled() const {
  return !(Attr.Style & WS_DISABLED);
}

void TWindow::SetFocus() {
  if (PassedToUi(HWindow, [](TWindow& w) { w.SetFocus(); })) return;
  if (QWidget* w = d_->widget) {
    // The new policy stays in place, so from then on Tab and clicks can focus the widget too.
    if (w->focusPolicy() == Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
    w->setFocus(Qt::OtherFocusReason);
  }
}

void TWindow::BringWindowToTop() {
  if (PassedToUi(HWindow, [](TWindow& w) { w.BringWindowToTop(); })) return;
  if (QWidget* w = d_->widget) {
    w->raise();
    // raise() only changes the stacking order; a top-level window must also be activated to get
    // the keyboard.
    if (w->isWindow()) w->activateWindow();
  }
}

// Painting

void TWindow::Invalidate(bool erase) {
  if (HWindow && !MessageQueue::IsUiThread()) {
    ::InvalidateRect(HWindow, nullptr, erase);
    return;
  }
  InvalidateRect(GetClientRect(), erase);
}

void TWindow::InvalidateRect(const TRect& r, bool erase) {
  if (HWindow && !MessageQueue::IsUiThread()) {
    ::InvalidateRect(HWindow, &r, erase);
    return;
  }
  if (!d_->widget) return;
  // Swapped corners are put right, then the part is cut to the client area: 90,90,150,150 in a
  // window of 100 by 100 leaves 90,90,100,100.
  TRect part = r.Normalized() & GetClientRect();
  if (part.IsEmpty()) return;
  d_->update |= part;
  // One request to erase holds for the whole pending part until it is painted.
  d_->erase = d_->erase || erase;
  d_->widget->update(part.left, part.top, part.Width(), part.Height());
}

// Paints the pending part into the back buffer now, then shows it (at once when Qt can).
void TWindow::UpdateWindow() {
  if (PassedToUi(HWindow, [](TWindow& w) { w.UpdateWindow(); })) return;
  if (!d_->widget || d_->update.IsEmpty()) return;
  PaintPending(*this, TRect());
  // Checked again because a paint handler may have destroyed the window.
  if (d_->widget) d_->widget->repaint();
}

void TWindow::SetBkgndColor(COLORREF color) {
  // Only stored: the window keeps its look until it is next erased or its buffer is made anew.
  d_->bkgnd = color;
  d_->hasBkgnd = true;
}

COLORREF TWindow::GetBkgndColor() const {
  return d_->bkgnd;
}

void TWindow::Paint(TDC&, bool, TRect&) {}

void TWindow::EvPaint() {
  TPaintDC dc(*this);
  Paint(dc, dc.Ps.fErase, dc.Ps.rcPaint);
}

QWidget* TWindow::GetWidget() const {
  return d_->widget;
}

QImage* TWindow::GetBackBuffer(bool create) {
  // At least one pixel each way, so a window of zero size still gets a valid image.
  int w = std::max(d_->clientW, 1), h = std::max(d_->clientH, 1);
  if (d_->buffer.isNull() || d_->buffer.width() != w || d_->buffer.height() != h) {
    // A live device context keeps drawing into the buffer it has: the resize waits for it.
    bool keep = !d_->buffer.isNull() && gdi::LiveContexts(HWindow) > 0;
    // Returns the old buffer, whose size may differ from the client area, or null if there is
    // none. Callers must cope with both.
    if (!create || !HWindow || keep) return d_->buffer.isNull() ? nullptr : &d_->buffer;
    QImage next(w, h, QImage::Format_RGB32);
    next.fill(ToQColor(d_->bkgnd));
    // The old picture is kept at the top left: growing from 100 to 120 pixels wide leaves 20
    // columns of background colour at the right.
    if (!d_->buffer.isNull()) {
      QPainter p(&next);
      p.drawImage(0, 0, d_->buffer);
    }
    d_->buffer = std::move(next);
  }
  return &d_->buffer;
}

void TWindow::BufferChanged() {
  if (!MessageQueue::IsUiThread()) {
    MessageQueue::Post(MessageQueue::Kind::Invalidate, HWindow, 1, 0, 0);
    return;
  }
  // Shows the buffer again without adding to the pending part, so this alone causes no WM_PAINT.
  if (d_->widget) d_->widget->update();
}

bool TWindow::SaveBackBuffer(const char* pngPath) const {
  if (d_->buffer.isNull() || !pngPath) return false;
  return d_->buffer.save(QString::fromLocal8Bit(pngPath), "PNG");
}

COLORREF TWindow::GetBufferPixel(int x, int y) const {
  // Cannot be mistaken for a colour, as RGB fills only the low 24 bits.
  if (d_->buffer.isNull() || !d_->buffer.valid(x, y)) return 0xFFFFFFFFu;
  QRgb c = d_->buffer.pixel(x, y);
  return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

void PaintPending(TWindow& w, const TRect&) {
  TWindowData& d = w.Data();
  QImage* buf = w.GetBackBuffer(true);
  // Without a buffer the pending part stays as it is, for a later try.
  if (!buf) return;
  if (d.update.IsEmpty()) return;
  d.paintRect = d.update;
  d.paintErase = d.erase;
  // Cleared before the handlers run, so that what they invalidate while painting is kept for the
  // next round and not lost.
  d.update = TRect();
  d.erase = false;
  if (d.paintErase) w.WindowProc(WM_ERASEBKGND, 0, 0);
  // The erase handler may have destroyed the window.
  if (w.HWindow) w.WindowProc(WM_PAINT, 0, 0);
  d.paintRect = TRect();
  d.paintErase = false;
}

// Timers

UINT_PTR TWindow::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  return HWindow ? ::SetTimer(HWindow, id, elapseMs, proc) : 0;
}

bool TWindow::KillTimer(UINT_PTR id) {
  // Id 0 is refused here because the global function takes it as all timers of the window.
  return HWindow && id && ::KillTimer(HWindow, id);
}

// Messages

int TWindow::MessageBox(const char* text, const char* caption, UINT type) {
  return ::MessageBox(HWindow, text, caption ? caption : title_.c_str(), type);
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  // Both command messages take the route along the windows and do not reach DefWindowProc from
  // here.
  if (msg == WM_COMMAND) return EvCommand(LOWORD(w), reinterpret_cast<HWND>(l), HIWORD(w));
  if (msg == WM_COMMAND_ENABLE) {
    // The LPARAM is a pointer to the sender's enabler, into which the answer is written, so it
    // must stay alive until the message has been handled.
    EvCommandEnable(*reinterpret_cast<TCommandEnabler*>(l));
    return 0;
  }
  LRESULT r = 0;
  if (Handle(msg, w, l, r)) return r;
  return DefWindowProc(msg, w, l);
}

LRESULT TWindow::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_PAINT:
      EvPaint();
      return 0;
    case WM_ERASEBKGND: {
      if (QImage* buf = GetBackBuffer(true)) {
        QPainter p(buf);
        // Set by PaintPending for the length of one paint and empty otherwise, so an erase message
        // sent at another time fills nothing.
        const TRect& r = d_->paintRect;
        p.fillRect(r.left, r.top, r.Width(), r.Height(), ToQColor(d_->bkgnd));
      }
      return 1;
    }
    case WM_CLOSE:
      EvClose();
      return 0;
    case WM_SETFONT:
      SetWindowFont(reinterpret_cast<HFONT>(w), LOWORD(uintptr_t(l)) != 0);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetWindowFont());
    default:
      // True ends the message here, and the application's table below is not asked.
      if (RunNativeHandling(HWindow, msg)) return 0;
      break;
  }
  // The main window's messages without a handler of its own reach the application's table.
  TApplication* app = GetApplicationObject();
  LRESULT r = 0;
  if (app && app->GetMainWindow() == this && app->Handle(msg, w, l, r)) return r;
  return 0;
}

TWindow* TWindow::GetCommandTarget() {
  TWindow* f = GetWindowPtr(GetFocus());
  // Focus in another window, or nowhere, makes this window the target.
  return (f && f->IsChildOf(this)) ? f : this;
}

namespace {
// The window a command starts at: a control's own window, else the window's command target.
TWindow* CommandTarget(TWindow* self, HWND hCtl) {
  return hCtl ? self : self->GetCommandTarget();
}
}  // namespace

LRESULT TWindow::EvCommand(UINT id, HWND hCtl, UINT notifyCode) {
  WPARAM w = MAKELONG(WORD(id), WORD(notifyCode));
  LPARAM l = reinterpret_cast<LPARAM>(hCtl);
  // Menu and accelerator commands have no control and are looked up with -1, which keeps them
  // apart from notification code 0.
  int32_t code = hCtl ? int32_t(notifyCode) : -1;
  LRESULT r = 0;
  // With the focus in an edit on a pane of this frame, the order is edit, pane, frame. A control's
  // notification starts at this window and so asks it alone.
  for (TWindow* t = CommandTarget(this, hCtl); t; t = t->parent_) {
    if (t->Handle(WM_COMMAND, w, l, r, id, code)) return r;
    // Parents above this window are not asked.
    if (t == this) break;
  }
  TApplication* app = GetApplicationObject();
  // The application comes last, and only for the main window.
  if (app && app->GetMainWindow() == this) app->Handle(WM_COMMAND, w, l, r, id, code);
  return r;
}

void TWindow::EvCommandEnable(TCommandEnabler& ce) {
  LPARAM l = reinterpret_cast<LPARAM>(&ce);
  LRESULT r = 0;
  TApplication* app = GetApplicationObject();
  bool isMain = app && app->GetMainWindow() == this;
  TWindow* start = CommandTarget(this, nullptr);
  for (TWindow* t = start; t; t = t->parent_) {
    // A handler that ran without marking the enabler as handled does not end the search.
    if (t->Handle(WM_COMMAND_ENABLE, 0, l, r, ce.GetId()) && ce.GetHandled()) return;
    if (t == this) break;
  }
  if (isMain && app->Handle(WM_COMMAND_ENABLE, 0, l, r, ce.GetId()) && ce.GetHandled()) return;
  // No enabler: a command is available exactly when something along the route handles it.
  bool handled = false;
  for (TWindow* t = start; t && !handled; t = t->parent_) {
    TEventInfo info(WM_COMMAND, ce.GetId());
    // Find only looks the entry up; the command is not carried out.
    handled = t->Find(info);
    if (t == this) break;
  }
  if (!handled && isMain) {
    TEventInfo info(WM_COMMAND, ce.GetId());
    handled = app->Find(info);
  }
  // Reached only when no enabler settled the matter: a command with a handler in the focused child
  // is enabled, one without a handler along the route is greyed.
  ce.Enable(handled);
}

HWND HandleOfWidget(const QWidget* w) {
  // Inner widgets, such as the line edit of a combo box, have no handle of their own and yield
  // that of the nearest window around them; null if there is none.
  for (; w; w = w->parentWidget()) {
    QVariant v = w->property("tavrelHwnd");
    if (v.isValid()) return reinterpret_cast<HWND>(uintptr_t(v.toULongLong()));
  }
  return nullptr;
}
