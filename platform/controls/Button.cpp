/*
 * Implements the push button as a Qt widget paired with a framework window. The widget keeps the
 * window's handle and looks the window up on use, so a vanished owner is seen as null. Qt's
 * clicked signal becomes a BN_CLICKED notification, while press, release, focus and enabled
 * changes redraw an owner-drawn button into its back buffer, which paintEvent then copies to the
 * screen. Ordinary buttons are painted by Qt.
 */
#include "platform/controls/Button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "platform/window/WindowImpl.h"

namespace {

class TQtButton : public QPushButton {
 public:
  TQtButton(TButton* owner, QWidget* parent) : QPushButton(parent), owner_(owner->GetHandle()) {
    setAutoDefault(false);
    pendingRelease_.setSingleShot(true);
    pendingRelease_.setInterval(40);
    // No press followed within 40 ms, so the release was real. Calling the base handler directly
    // bypasses the override below, which would otherwise judge the release again.
    connect(&pendingRelease_, &QTimer::timeout, this, [this] {
      QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
      QPushButton::keyReleaseEvent(&up);
    });
  }

 protected:
  TButton* Owner() const { return dynamic_cast<TButton*>(GetWindowPtr(owner_)); }

  void paintEvent(QPaintEvent* e) override {
    TButton* b = Owner();
    if (!b || !b->IsOwnerDrawn()) {
      QPushButton::paintEvent(e);
      return;
    }
    // Pending painting runs before the buffer is fetched, so the copy below shows its result.
    PaintPending(*b, TRect());
    if (QImage* buf = b->GetBackBuffer(false)) {
      QPainter p(this);
      p.drawImage(0, 0, *buf);
    }
  }
  // Space clicks on its release. A display whose repeats Qt cannot tell sends a held Space as
  // releases and presses: a release is taken only when no press follows it at once.
  void keyPressEvent(QKeyEvent* e) override {
    // A press while the timer runs means the key never came up. Swallowing it keeps the button
    // down, and no click results from the repeat.
    if (e->key() == Qt::Key_Space && pendingRelease_.isActive()) {
      pendingRelease_.stop();  // still held
      e->accept();
      return;
    }
    QPushButton::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    // Only a timestamped release that would end a press is delayed; auto-repeats, releases of an
    // unpressed button and events with timestamp 0 go straight to Qt.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat() && isDown() && e->timestamp() != 0) {
      pendingRelease_.start();
      e->accept();
      return;
    }
    QPushButton::keyReleaseEvent(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QPushButton::focusInEvent(e);
    Redraw(ODA_FOCUS);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QPushButton::focusOutEvent(e);
    Redraw(ODA_FOCUS);
  }
  void changeEvent(QEvent* e) override {
    QPushButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) Redraw(ODA_DRAWENTIRE);
    if (e->type() == QEvent::WindowTitleChange) setText(windowTitle());  // SetCaption: the label
  }

 public:
  // The states combine: pressed with the focus gives 0x0001 | 0x0010 = 0x0011.
  UINT DrawState() const {
    UINT s = 0;
    if (isDown()) s |= ODS_SELECTED;
    if (hasFocus()) s |= ODS_FOCUS;
    if (!isEnabled()) s |= ODS_DISABLED;
    return s;
  }
  void Redraw(UINT action) {
    TButton* b = Owner();
    // Without an existing back buffer there is nothing to refresh, so the request is dropped.
    if (!b || !b->IsOwnerDrawn() || !b->GetBackBuffer(false)) return;
    b->OwnerDraw(action, ODT_BUTTON, DrawState());
    update();
  }

 private:
  HWND owner_;
  QTimer pendingRelease_;
};

}  // namespace

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault,
                 TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  Attr.Style |= (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP;
}

TButton::TButton(TWindow* parent, int resourceId, TModule* module) : TControl(parent, resourceId, module) {
  Attr.Style |= WS_TABSTOP;
}

QWidget* TButton::CreateWidget(QWidget* parentWidget) {
  auto* b = new TQtButton(this, parentWidget);
  b->setText(FromBytes(GetCaption()));
  // The whole type field is compared because types are not separate bits: BS_OWNERDRAW (0x000B)
  // contains the bit of BS_DEFPUSHBUTTON (0x0001) but must not make a default button.
  b->setDefault((Attr.Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  ApplyTabStop(b, Attr.Style);
  // Tells Qt that the widget paints all its pixels, so no background is erased before the buffer
  // is copied.
  if (IsOwnerDrawn()) b->setAttribute(Qt::WA_OpaquePaintEvent);
  // The lambda captures the handle rather than this, so a click finds the window anew or does
  // nothing.
  HWND h = HWindow;
  QObject::connect(b, &QAbstractButton::clicked, b, [h] {
    if (auto* t = dynamic_cast<TButton*>(GetWindowPtr(h))) t->Notify(BN_CLICKED);
  });
  auto select = [b] { b->Redraw(ODA_SELECT); };
  QObject::connect(b, &QAbstractButton::pressed, b, select);
  QObject::connect(b, &QAbstractButton::released, b, select);
  return b;
}

LRESULT TButton::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT && IsOwnerDrawn()) {
    // The static cast relies on CreateWidget having made the widget; before that, the state passed
    // is 0.
    auto* b = static_cast<TQtButton*>(GetWidget());
    OwnerDraw(ODA_DRAWENTIRE, ODT_BUTTON, b ? b->DrawState() : 0);
    return 0;
  }
  return TControl::DefWindowProc(msg, w, l);
}

UINT TButton::GetState() const {
  auto* b = qobject_cast<QPushButton*>(GetWidget());
  if (!b) return 0;
  return (b->isDown() ? BST_PUSHED : 0) | (b->hasFocus() ? BST_FOCUS : 0);
}

void TButton::SetState(bool pushed) {
  if (auto* b = qobject_cast<QPushButton*>(GetWidget())) {
    b->setDown(pushed);
    // Qt's setDown emits neither pressed nor released, so the redraw is requested here, after the
    // change so that DrawState sees it.
    static_cast<TQtButton*>(b)->Redraw(ODA_SELECT);
  }
}

void TButton::Click() {
  // Qt's click emits pressed, released and clicked, so it takes the same path to Notify as a
  // user's click; a disabled button ignores it.
  if (auto* b = qobject_cast<QPushButton*>(GetWidget())) b->click();
}
