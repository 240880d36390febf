/*
 * Ties a frame window's menu handle, accelerators, icon and client window to a Qt main window. The
 * menu handle is the master copy: a popup about to open runs the command enablers on the handle,
 * and its QMenu is then refilled from it. Chosen items come back as posted WM_COMMAND messages,
 * while accelerators send theirs directly. Qt callbacks keep the window handle and look the frame
 * up again each time instead of holding a pointer. Menu, accelerator table, icon and client can be
 * set before the window exists; SetupWindow applies them once there is a widget.
 */
#include "platform/frame/FrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "platform/base/CommandIds.h"
#include "platform/base/UiCommandEnabler.h"
#include "platform/frame/FrameWidget.h"
#include "platform/services/ResourceImages.h"
#include "platform/window/Application.h"
#include "platform/window/DropFiles.h"
#include "platform/window/KeyMap.h"
#include "platform/window/WindowImpl.h"

namespace {

constexpr const char* kMenuProperty = "tavrelMenu";

// Runs the same enabler route that the menu items use, so a key and a menu item for one command
// agree on whether it is available.
bool CommandEnabled(TFrameWindow& frame, UINT id) {
  TUiCommandEnabler ce(id, frame.HWindow);
  frame.EvCommandEnable(ce);
  return ce.IsEnabled();
}

}  // namespace

// Menu handles of frames

HMENU GetMenu(HWND hwnd) {
  // A handle that belongs to no frame window makes the cast yield null, so the caller gets a null
  // menu.
  auto* f = dynamic_cast<TFrameWindow*>(GetWindowPtr(hwnd));
  return f ? f->GetMenu() : nullptr;
}

bool SetMenu(HWND hwnd, HMENU menu) {
  auto* f = dynamic_cast<TFrameWindow*>(GetWindowPtr(hwnd));
  return f && f->SetMenu(menu);
}

bool DrawMenuBar(HWND hwnd) {
  auto* f = dynamic_cast<TFrameWindow*>(GetWindowPtr(hwnd));
  if (!f) return false;
  f->DrawMenuBar();
  return true;
}

// The frame widget

TFrameWidget::TFrameWidget(HWND owner, QWidget* parent) : QMainWindow(parent), owner_(owner) {
  auto* central = new QWidget(this);
  main_ = new QVBoxLayout(central);
  main_->setContentsMargins(0, 0, 0, 0);
  main_->setSpacing(0);
  top_ = new QVBoxLayout;
  top_->setSpacing(0);
  bottom_ = new QVBoxLayout;
  bottom_->setSpacing(0);
  // The order fixes the indexes SetClient relies on: 0 is the top area, 1 the stretch or the
  // client, 2 the bottom area.
  main_->addLayout(top_);
  main_->addStretch(1);
  main_->addLayout(bottom_);
  setCentralWidget(central);
  setAttribute(Qt::WA_AlwaysShowToolTips);  // bars tip also while the frame is not the active window
  setProperty("tavrelHwnd", qulonglong(reinterpret_cast<uintptr_t>(owner)));
}

TFrameWindow* TFrameWidget::Frame() const {
  return dynamic_cast<TFrameWindow*>(GetWindowPtr(owner_));
}

void TFrameWidget::SetClient(QWidget* client) {
  if (client_ == client) return;
  // client_ is a QPointer, so it is already null if the old client widget was destroyed. Qt has
  // then dropped its layout item too, the count is 2, and the check below takes nothing out.
  if (client_) main_->removeWidget(client_);
  // index 1 holds the client, or the stretch while there is none
  if (!client_ && main_->count() == 3) delete main_->takeAt(1);
  client_ = client;
  if (client) {
    main_->insertWidget(1, client, 1);
    client->show();
  } else {
    main_->insertStretch(1, 1);
  }
}

namespace {
// Without a window manager nothing gives a maximised window the screen: do it here.
void FillScreenWhenMaximised(QWidget* w) {
  if (!(w->windowState() & Qt::WindowMaximized) || !w->screen()) return;
  // Equal frame and inner sizes mean that nothing has put a title bar or border around the window,
  // which is taken as the sign that no window manager is at work. With decorations the sizes
  // differ and the geometry is left alone.
  QRect area = w->screen()->availableGeometry();
  if (w->frameGeometry().size() == w->geometry().size() && w->geometry() != area) w->setGeometry(area);
}
}  // namespace

void TFrameWidget::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange) FillScreenWhenMaximised(this);
}

void TFrameWidget::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  FillScreenWhenMaximised(this);
}

// The three drag handlers offer the event to the file drop translation first; Qt's own handling
// runs only when that declines it.
void TFrameWidget::dragEnterEvent(QDragEnterEvent* e) {
  if (!TranslateFileDrop(owner_, this, e)) QMainWindow::dragEnterEvent(e);
}
void TFrameWidget::dragMoveEvent(QDragMoveEvent* e) {
  if (!TranslateFileDrop(owner_, this, e)) QMainWindow::dragMoveEvent(e);
}
void TFrameWidget::dropEvent(QDropEvent* e) {
  if (!TranslateFileDrop(owner_, this, e)) QMainWindow::dropEvent(e);
}

// FillPopup and MakePopup call each other, so a popup's whole tree of submenus is built at once.
// Submenus are connected with topLevel false, so opening one sends no second WM_INITMENU.
QMenu* TFrameWidget::MakePopup(HMENU popup, const QString& title) {
  auto* menu = new QMenu(title, this);
  menu->setProperty(kMenuProperty, qulonglong(reinterpret_cast<uintptr_t>(popup)));
  FillPopup(menu, popup);
  if (TFrameWindow* f = Frame()) ConnectFrameMenu(*f, menu, popup, false);
  return menu;
}

void TFrameWidget::FillPopup(QMenu* menu, HMENU popup) {
  // Submenus are children of the frame widget, not of this menu, so clear() would leave them alive
  // and they would pile up with each refill. deleteLater is used because a refill can run inside a
  // menu's own signal.
  for (QAction* a : menu->actions()) {
    if (QMenu* sub = a->menu()) sub->deleteLater();
  }
  menu->clear();
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    UINT state = GetMenuState(popup, UINT(i), MF_BYPOSITION);
    QString text = FromBytes(GetMenuText(popup, UINT(i), MF_BYPOSITION));
    if (state & MF_SEPARATOR) {
      menu->addSeparator();
      continue;
    }
    QAction* a;
    if (HMENU sub = GetSubMenu(popup, i)) {
      a = menu->addMenu(MakePopup(sub, text));
    } else {
      a = menu->addAction(text);
      a->setData(QVariant(uint(GetMenuItemID(popup, i))));
      // Only items checked in the handle become checkable. Qt flips the mark itself on a click,
      // but the refill at the next opening sets it from the handle again.
      if (state & MF_CHECKED) {
        a->setCheckable(true);
        a->setChecked(true);
      }
    }
    a->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
  }
}

void TFrameWidget::BuildMenuBar(HMENU bar) {
  QMenuBar* mb = menuBar();
  for (QAction* a : mb->actions())
    if (QMenu* m = a->menu()) m->deleteLater();
  mb->clear();
  builtRevision = GetMenuRevision(bar);
  // Without a valid handle the emptied bar is hidden, so a frame that loses its menu gives the
  // space back to its content.
  if (!IsMenu(bar)) {
    mb->hide();
    return;
  }
  mb->show();
  TFrameWindow* f = Frame();
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    QString text = FromBytes(GetMenuText(bar, UINT(i), MF_BYPOSITION));
    UINT state = GetMenuState(bar, UINT(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) continue;
    if (HMENU popup = GetSubMenu(bar, i)) {
      auto* menu = new QMenu(text, this);
      menu->setProperty(kMenuProperty, qulonglong(reinterpret_cast<uintptr_t>(popup)));
      FillPopup(menu, popup);
      if (f) ConnectFrameMenu(*f, menu, popup, true);
      mb->addMenu(menu)->setEnabled(!(state & (MF_GRAYED | MF_DISABLED)));
    } else {
      QAction* a = mb->addAction(text);
      UINT id = GetMenuItemID(bar, i);
      // An item on the bar without a popup has no QMenu to report it, so it posts its command
      // itself, with the id captured now.
      QObject::connect(a, &QAction::triggered, mb,
                       [owner = owner_, id] { ::PostMessage(owner, WM_COMMAND, id, 0); });
    }
  }
}

void ConnectFrameMenu(TFrameWindow& frame, QMenu* menu, HMENU popup, bool topLevel) {
  HWND owner = frame.HWindow;
  // The order matters: WM_INITMENU goes out first, for top-level popups only, then
  // WM_INITMENUPOPUP updates the item states in the handle, and only then is the QMenu refilled.
  // Refilling earlier would show the states of the previous opening. The IsMenu check covers a
  // popup handle destroyed since the connection was made.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [owner, menu, popup, topLevel] {
    auto* f = dynamic_cast<TFrameWindow*>(GetWindowPtr(owner));
    if (!f || !IsMenu(popup)) return;
    if (topLevel) {
      MSG init{owner, WM_INITMENU, WPARAM(reinterpret_cast<uintptr_t>(GetMenu(owner))), 0};
      DeliverInputMessage(init);
    }
    f->WindowProc(WM_INITMENUPOPUP, WPARAM(reinterpret_cast<uintptr_t>(popup)), 0);
    if (auto* fw = dynamic_cast<TFrameWidget*>(f->GetWidget())) fw->FillPopup(menu, popup);
  });
  QObject::connect(menu, &QMenu::hovered, menu, [owner, popup](QAction* a) {
    auto* f = dynamic_cast<TFrameWindow*>(GetWindowPtr(owner));
    if (!f) return;
    UINT id = a->menu() ? 0 : a->data().toUInt();
    // An item with a submenu reports id 0 and MF_POPUP, a disabled command its id and MF_GRAYED,
    // and an enabled one its id and 0.
    UINT flags = a->menu() ? MF_POPUP : a->isEnabled() ? 0 : MF_GRAYED;
    f->WindowProc(WM_MENUSELECT, MAKELONG(WORD(id), WORD(flags)), LPARAM(reinterpret_cast<uintptr_t>(popup)));
    MSG idle{owner, WM_ENTERIDLE, MSGF_MENU, LPARAM(reinterpret_cast<uintptr_t>(popup))};
    DeliverInputMessage(idle);
  });
  // For a command two submenus deep, three menus emit triggered. Only the menu that is the
  // action's parent posts, so the frame gets one WM_COMMAND and not three.
  QObject::connect(menu, &QMenu::triggered, menu, [owner, menu](QAction* a) {
    // the action's own menu gets it first; submenus pass it up too
    if (a->menu() || a->parent() != menu) return;
    ::PostMessage(owner, WM_COMMAND, a->data().toUInt(), 0);
  });
  QObject::connect(menu, &QMenu::aboutToHide, menu, [owner] {
    // Put off to the next turn of the event loop, when a neighbouring menu may already be open.
    // The closing WM_MENUSELECT, with flags 0xFFFF and no menu handle, is sent only if no popup is
    // left.
    QTimer::singleShot(0, [owner] {
      auto* f = dynamic_cast<TFrameWindow*>(GetWindowPtr(owner));
      if (f && !QApplication::activePopupWidget()) f->WindowProc(WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
    });
  });
  // F1 held in an open menu asks for help on the highlighted item
  struct TMenuKeys : QObject {
    HWND owner;
    HMENU popup;
    TMenuKeys(QObject* parent, HWND o, HMENU p) : QObject(parent), owner(o), popup(p) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
      auto* ke = static_cast<QKeyEvent*>(e);
      if (ke->key() != Qt::Key_F1) return false;
      // The key state is set before the idle message goes out, so F1 counts as down while that
      // message is handled; the release clears it.
      SetKeyDown(VK_F1, e->type() == QEvent::KeyPress);
      if (e->type() == QEvent::KeyPress) {
        MSG idle{owner, WM_ENTERIDLE, MSGF_MENU, LPARAM(reinterpret_cast<uintptr_t>(popup))};
        DeliverInputMessage(idle);
      }
      return true;
    }
  };
  menu->installEventFilter(new TMenuKeys(menu, owner, popup));
}

// TFrameWindow

namespace {
// Style bits that would give the client a frame of its own; SetClientWindow removes them and adds
// WS_CHILD.
constexpr uint32_t kClientDrops = WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME |
                                  WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
}  // namespace

DEFINE_RESPONSE_TABLE1(TFrameWindow, TWindow)
EV_COMMAND(CM_EXIT, CmExit), END_RESPONSE_TABLE;

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd, bool shrinkToClient)
    : TWindow(parent, title), shrinkToClient_(shrinkToClient) {
  if (!parent) Attr.Style = WS_OVERLAPPEDWINDOW;  // shown by whoever made it, as it chooses
  // During construction this call reaches TFrameWindow's own version, never an override in a
  // derived class. There is no window yet, so it only records and reparents the client.
  if (clientWnd) SetClientWindow(clientWnd);
}

TFrameWindow::~TFrameWindow() {
  // The window goes first, while virtual calls still reach this class and before the menu handle
  // that its popups refer to is destroyed.
  Destroy();
  DestroyMenu(menu_);
  menu_ = nullptr;
}

QWidget* TFrameWindow::CreateWidget(QWidget* parentWidget) {
  auto* w = new TFrameWidget(HWindow, parentWidget);
  if (!className_.empty()) w->setObjectName(FromBytes(className_));
  return w;
}

TWindow* TFrameWindow::SetClientWindow(TWindow* client) {
  TWindow* old = client_;
  if (old == client) return old;
  client_ = client;
  if (client) {
    // the client fills the frame: a child without a border or caption of its own, so that what
    // it lays out in its client area starts at its own corner
    client->SetStyle((client->GetStyle() & ~kClientDrops) | WS_CHILD);
    if (client->GetParent() != this) client->SetParent(this);
  }
  // A frame with a window creates the client's window at once, because PlaceClient needs its
  // widget. Without one, SetupWindow places the client later. A null client puts the stretch back
  // in the middle.
  if (HWindow && client && !client->HWindow) client->Create();
  if (HWindow) PlaceClient(client ? client->GetWidget() : nullptr);
  return old;
}

void TFrameWindow::PlaceClient(QWidget* clientWidget) {
  if (auto* fw = dynamic_cast<TFrameWidget*>(GetWidget())) fw->SetClient(clientWidget);
  ClientAreaChanged();
}

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (client_) PlaceClient(client_->GetWidget());
  SyncMenuBar();
  if (accelId_) SetAccelerators(accelId_);
  if (iconId_) SetIcon(iconId_);
  // The structure starts zeroed, so a field no handler fills means no limit: an answer of 400 by 0
  // gives a minimum width of 400 and no minimum height. This is asked once, at set-up.
  MINMAXINFO mmi{};
  WindowProc(WM_GETMINMAXINFO, 0, LPARAM(reinterpret_cast<uintptr_t>(&mmi)));
  if (QWidget* w = GetWidget(); w && (mmi.ptMinTrackSize.x > 0 || mmi.ptMinTrackSize.y > 0))
    w->setMinimumSize(std::max(0, int(mmi.ptMinTrackSize.x)), std::max(0, int(mmi.ptMinTrackSize.y)));
}

void TFrameWindow::CleanupWindow() {
  TWindow::CleanupWindow();
}

bool TFrameWindow::AssignMenu(int menuResId) {
  HMENU m = LoadMenu(menuResId);
  if (!m) return false;
  return SetMenu(m);
}

// Takes ownership of the handle and destroys the one it replaces, so callers must not keep using
// the old handle. Passing the current handle again only rebuilds the bar, null removes the menu,
// and an invalid handle changes nothing.
bool TFrameWindow::SetMenu(HMENU menu) {
  if (menu && !IsMenu(menu)) return false;
  if (menu_ != menu) DestroyMenu(menu_);
  menu_ = menu;
  SyncMenuBar();
  return true;
}

void TFrameWindow::SetMenuDescr(const TMenuDescr& descr) {
  menuDescr_ = std::make_unique<TMenuDescr>(descr);
  SetMenu(menuDescr_->MakeMenu());
}

bool TFrameWindow::MergeMenu(const TMenuDescr& childDescr) {
  if (!menuDescr_) return false;
  // The merged menu replaces the handle only. menuDescr_ stays as it was, which is what lets
  // RestoreMenu build the frame's own menu again.
  return SetMenu(menuDescr_->Merge(childDescr));
}

bool TFrameWindow::RestoreMenu() {
  if (!menuDescr_) return false;
  return SetMenu(menuDescr_->MakeMenu());
}

void TFrameWindow::DrawMenuBar() {
  SyncMenuBar();
}

void TFrameWindow::SyncMenuBar() {
  auto* fw = dynamic_cast<TFrameWidget*>(GetWidget());
  // Before the window is created there is no bar to build; SetupWindow calls this again.
  if (!fw) return;
  fw->BuildMenuBar(menu_);
}

HMENU TFrameWindow::FindMenuPopup(const char* title) const {
  for (int i = 0; i < GetMenuItemCount(menu_); ++i)
    if (GetMenuText(menu_, UINT(i), MF_BYPOSITION) == title) return GetSubMenu(menu_, i);
  return nullptr;
}

void TFrameWindow::EnableMenuCommands(HMENU popup) {
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    UINT id = GetMenuItemID(popup, i);
    // In Win32 terms, 0 is the id of a separator and 0xFFFFFFFF that of an item that opens a
    // submenu; neither has a command to enable.
    if (id == 0 || id == 0xFFFFFFFFu) continue;
    TUiCommandEnabler ce(id, HWindow);
    EvCommandEnable(ce);
    EnableMenuItem(popup, UINT(i), MF_BYPOSITION | (ce.IsEnabled() ? MF_ENABLED : MF_GRAYED));
    if (ce.checked)
      CheckMenuItem(popup, UINT(i),
                    MF_BYPOSITION | (ce.GetCheck() == TCommandEnabler::Checked ? MF_CHECKED : 0));
    if (ce.HasText()) ModifyMenu(popup, UINT(i), MF_BYPOSITION | MF_STRING, id, ce.GetText().c_str());
  }
}

bool TFrameWindow::ChooseMenuCommand(UINT id) {
  HMENU holder;
  int pos;
  if (!FindMenuCommand(menu_, id, &holder, &pos)) return false;
  // The enablers run first because the states in the handle date from the last time the popup
  // opened, if it ever did.
  EnableMenuCommands(holder);
  if (GetMenuState(holder, UINT(pos), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) return false;
  return ::PostMessage(HWindow, WM_COMMAND, id, 0);
}

namespace {

// The frame's accelerator table: a key pressed anywhere in the frame's window that matches an entry
// sends the entry's command to the frame, when the command is enabled, before the focus window sees
// the key (as TranslateAccelerator does).
class TAcceleratorFilter : public QObject {
 public:
  TAcceleratorFilter(QObject* parent, HWND frame, int tableId)
      : QObject(parent), frame_(frame), table_(tableId) {
    setObjectName(QStringLiteral("tavrelAccel"));
    // Installed on the application, so it sees the key events of all widgets. The checks in
    // eventFilter narrow them to this frame's window and leave keys alone while a popup is open.
    qApp->installEventFilter(this);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress || !o->isWidgetType() || QApplication::activePopupWidget())
      return false;
    auto* f = dynamic_cast<TFrameWindow*>(GetWindowPtr(frame_));
    if (!f || !f->GetWidget() || static_cast<QWidget*>(o)->window() != f->GetWidget()->window()) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    // Other modifiers, such as the keypad flag, are masked out. The rest must match exactly: with
    // an entry for Ctrl+S, Ctrl+Shift+S does not fire.
    const Qt::KeyboardModifiers mods =
        ke->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    for (const TAccelRes& a : FindAccelResource(table_)) {
      int key = (a.flags & FVIRTKEY) ? QtKeyFromVirtualKey(a.key) : int(a.key);
      Qt::KeyboardModifiers want;
      if (a.flags & FCONTROL) want |= Qt::ControlModifier;
      if (a.flags & FSHIFT) want |= Qt::ShiftModifier;
      if (a.flags & FALT) want |= Qt::AltModifier;
      if (!key || key != ke->key() || want != mods) continue;
      // The key is consumed even when the command is disabled, so it does not reach the focus
      // widget as ordinary input. The 1 in the high word marks the command as coming from an
      // accelerator.
      if (CommandEnabled(*f, a.cmd)) ::SendMessage(frame_, WM_COMMAND, MAKELONG(WORD(a.cmd), 1), 0);
      return true;
    }
    return false;
  }

 private:
  HWND frame_;
  int table_;
};

}  // namespace

bool TFrameWindow::SetAccelerators(int accelResId) {
  if (FindAccelResource(accelResId).empty()) return false;
  accelId_ = accelResId;
  QWidget* w = GetWidget();
  if (!w) return true;
  // The old filter must go first, or both tables would answer keys. It is found by its object name
  // among direct children only, so filters deeper in the widget tree stay.
  delete w->findChild<TAcceleratorFilter*>(QStringLiteral("tavrelAccel"), Qt::FindDirectChildrenOnly);
  new TAcceleratorFilter(w, HWindow, accelResId);
  return true;
}

bool TFrameWindow::SetIcon(int iconResId) {
  // The id is stored before any check so that SetupWindow can apply it. Without a widget, the
  // result only tells whether the resource exists.
  iconId_ = iconResId;
  if (QWidget* w = GetWidget()) {
    QIcon icon = LoadIconImage(iconResId);
    if (icon.isNull()) return false;
    w->setWindowIcon(icon);
  }
  return !FindIconResource(iconResId).empty();
}

void TFrameWindow::SetWindowClassName(const char* name) {
  className_ = name ? name : "";
  if (QWidget* w = GetWidget()) w->setObjectName(FromBytes(className_));
}

void TFrameWindow::CmExit() {
  CloseWindow(0);
}

// Lets the message handlers correct the window's size, then resizes to what they answer. Handlers
// see the outer rectangle, while resize takes the inner size, so the decoration is subtracted:
// with 800x600 inside 810x630, dw is 10 and dh 30, and an answer of cx 610 gives an inner width of
// 600. Only the size is applied; a changed x or y is ignored.
void TFrameWindow::ApplyShapeRules() {
  QWidget* w = GetWidget();
  if (adjusting_ || !w || !HWindow || w->isMinimized() || !w->isVisible()) return;
  QRect g = w->geometry();
  QRect outer = w->isWindow() ? w->frameGeometry() : g;
  int dw = outer.width() - g.width(), dh = outer.height() - g.height();
  // The right and bottom edges are exclusive as in Win32, so they are computed from width and
  // height; QRect's own right() is one less.
  RECT r{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
  if (QGuiApplication::mouseButtons() != Qt::NoButton)  // the user is dragging an edge
    WindowProc(WM_SIZING, WMSZ_BOTTOMRIGHT, LPARAM(reinterpret_cast<uintptr_t>(&r)));
  WINDOWPOS wp;
  wp.hwnd = HWindow;
  wp.x = r.left;
  wp.y = r.top;
  wp.cx = r.right - r.left;
  wp.cy = r.bottom - r.top;
  WindowProc(WM_WINDOWPOSCHANGING, 0, LPARAM(reinterpret_cast<uintptr_t>(&wp)));
  int cw = std::max(1, wp.cx - dw), ch = std::max(1, wp.cy - dh);
  if (cw != g.width() || ch != g.height()) {
    // The resize can bring another WM_SIZE and so lead back here; the flag stops that from
    // recursing.
    adjusting_ = true;
    w->resize(cw, ch);
    adjusting_ = false;
  }
}

LRESULT TFrameWindow::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_INITMENUPOPUP: {
      LRESULT r = TWindow::WindowProc(msg, w, l);
      // Runs after the base class has handled the message, so the enablers work on the popup as
      // its handlers left it.
      EnableMenuCommands(reinterpret_cast<HMENU>(uintptr_t(w)));
      return r;
    }
    case WM_KEYDOWN:
      // Return posted while a menu is open chooses its highlighted item
      if (w == VK_RETURN) {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          if (QAction* a = m->activeAction(); a && a->isEnabled() && !a->menu()) {
            while (QWidget* p = QApplication::activePopupWidget()) p->close();
            a->trigger();
            return 0;
          }
        }
      }
      break;
    default:
      break;
  }
  LRESULT r = TWindow::WindowProc(msg, w, l);
  // The size rules run after the base class has dealt with the new size.
  if (msg == WM_SIZE) ApplyShapeRules();
  return r;
}
