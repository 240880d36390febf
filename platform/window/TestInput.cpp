/*
 * Lets a test act on a window and read back what it shows. A handle is resolved to its TWindow and
 * from there to the Qt widget; the input functions build Qt events and deliver them with
 * sendEvent, so the handlers have run by the time the call returns. The reading functions ask the
 * live widgets, and the texts pass through Fill, which yields both encodings. A true result from
 * an input function means that an event was sent, not that a widget accepted it.
 */
#include "platform/window/TestInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTextDocument>
#include <QWidget>

#include "platform/window/KeyMap.h"
#include "platform/window/Window.h"
#include "platform/window/WindowImpl.h"

namespace {

// Null both for an unknown handle and for a window without a widget, so callers need one check.
QWidget* WidgetOf(HWND hwnd) {
  TWindow* w = GetWindowPtr(hwnd);
  return w ? w->GetWidget() : nullptr;
}

// `w` must not be null and `p` is in its own coordinates. `button` is the one that changed,
// `buttons` those held after the event: a left press has Left in both, its release has Left and
// none.
bool SendMouse(QWidget* w, QEvent::Type type, POINT p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QPointF local(p.x, p.y);
  QMouseEvent e(type, local, w->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
  return true;
}

}  // namespace

bool PressKey(HWND hwnd, UINT vk, bool shift, bool control) {
  QWidget* w = WidgetOf(hwnd);
  // A code without a Qt key gives 0, and nothing is sent.
  int key = QtKeyFromVirtualKey(vk);
  if (!w || !key) return false;
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (control) mods |= Qt::ControlModifier;
  // The event carries no text, so a widget that inserts the event's text gets nothing from it;
  // SendKey and TypeText supply text.
  QKeyEvent down(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(w, &up);
  return true;
}

bool ClickAt(HWND hwnd, POINT p) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return false;
  SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  return SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

bool MoveMouseTo(HWND hwnd, POINT p) {
  QWidget* w = WidgetOf(hwnd);
  return w && SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}

bool TypeText(HWND hwnd, const char* utf8) {
  QWidget* w = WidgetOf(hwnd);
  if (!w || !utf8) return false;
  // sendEvent delivers to exactly the widget it is given, so the focus proxy has to be followed by
  // hand.
  if (w->focusProxy()) w = w->focusProxy();
  // Splitting by code point keeps a character outside the 16-bit range whole: U+1F600 arrives as
  // one event whose text is two QChars, not as two broken halves.
  for (char32_t c : QString::fromUtf8(utf8).toUcs4()) {
    QString text = QString::fromUcs4(&c, 1);
    QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
  }
  return true;
}

namespace {

// `richCheck` is false for texts to be taken literally; then markup stays in the result and `rich`
// is false.
void Fill(TShownText& out, const QString& shown, bool richCheck) {
  out.rich = richCheck && Qt::mightBeRichText(shown);
  QString plain = shown;
  if (out.rich) {
    QTextDocument doc;
    doc.setHtml(shown);
    // Raw text keeps no-break spaces and paragraph separators, which toPlainText would turn into
    // plain spaces and line feeds.
    plain = doc.toRawText();
  }
  out.utf8 = plain.toUtf8().toStdString();
  out.bytes = ToBytes(plain);
}

// Depth first, a popup's own entry before its items: File (New, Exit), Edit (Copy) gives File 0,
// New 1, Exit 2, Edit 3, Copy 4.
void CollectMenu(QMenu* menu, std::vector<QAction*>& all) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    all.push_back(a);
    if (a->menu()) CollectMenu(a->menu(), all);
  }
}

}  // namespace

bool GetShownText(HWND hwnd, TShownKind kind, int index, TShownText& out) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return false;
  switch (kind) {
    case TShownKind::Title:
      Fill(out, w->windowTitle(), false);
      return true;
    case TShownKind::ToolTip:
      Fill(out, w->toolTip(), true);
      return true;
    case TShownKind::Item: {
      auto* box = qobject_cast<QComboBox*>(w);
      if (!box || index < 0 || index >= box->count()) return false;
      Fill(out, box->itemText(index), false);
      return true;
    }
    case TShownKind::Edit: {
      auto* edit = qobject_cast<QLineEdit*>(w);
      // An editable combo box is not a line edit itself but has one among its descendants.
      if (!edit) edit = w->findChild<QLineEdit*>();
      if (!edit) return false;
      Fill(out, edit->text(), false);
      return true;
    }
    case TShownKind::Label: {
      auto* button = qobject_cast<QAbstractButton*>(w);
      if (!button) return false;
      Fill(out, button->text(), false);
      return true;
    }
    case TShownKind::Menu: {
      QMenuBar* bar = w->findChild<QMenuBar*>();
      if (!bar) return false;
      std::vector<QAction*> all;
      // The same walk as CollectMenu, repeated because a QMenuBar is not a QMenu.
      for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        all.push_back(a);
        if (a->menu()) CollectMenu(a->menu(), all);
      }
      if (index < 0 || size_t(index) >= all.size()) return false;
      Fill(out, all[size_t(index)]->text(), false);
      return true;
    }
  }
  return false;
}

bool GetOpenMessageBox(TShownText* text, TShownText* caption) {
  // With no modal widget the cast gets null and returns null. Either output pointer may be null
  // when the caller does not want that text.
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return false;
  // A box set to plain text shows tags as they are, so only the other formats are checked for
  // markup.
  if (text) Fill(*text, box->text(), box->textFormat() != Qt::PlainText);
  if (caption) Fill(*caption, box->windowTitle(), false);
  return true;
}

bool PressKeyOnModal(UINT vk, bool autoRepeat) {
  // An open menu or drop-down list lies over the dialog and takes the keys first.
  QWidget* modal = QApplication::activePopupWidget();
  if (!modal) modal = QApplication::activeModalWidget();
  int key = QtKeyFromVirtualKey(vk);
  if (!modal || !key) return false;
  // Without a focus widget inside it, the modal window itself gets the key.
  QWidget* target = modal->focusWidget() ? modal->focusWidget() : modal;
  // The press may close the window and delete the target. The guard then turns null and the
  // release is left out; the result is still true, since the press was delivered.
  QPointer<QWidget> guard(target);
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(target, &down);
  if (!guard) return true;
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
  QApplication::sendEvent(target, &up);
  return true;
}

namespace {
QString KeyText(UINT vk, bool shift) {
  // Letter codes equal the ASCII capitals, so adding 32 gives the small letter: 65 'A' becomes 97
  // 'a'. Shift leaves the digits below unchanged.
  if (vk >= 'A' && vk <= 'Z') return QString(QChar(char16_t(shift ? vk : vk + 32)));
  if (vk >= '0' && vk <= '9') return QString(QChar(char16_t(vk)));
  switch (vk) {
    case VK_SPACE:
      return QStringLiteral(" ");
    case VK_RETURN:
      return QStringLiteral("\r");
    case VK_TAB:
      return QStringLiteral("\t");
    case VK_BACK:
      return QStringLiteral("\b");
    case VK_ESCAPE:
      return QString(QChar(char16_t(27)));
    default:
      // Keys such as the arrows produce no text.
      return QString();
  }
}
}  // namespace

bool SendKey(HWND hwnd, UINT vk, bool down, bool autoRepeat, bool shift, bool control) {
  QWidget* w = WidgetOf(hwnd);
  int key = QtKeyFromVirtualKey(vk);
  if (!w || !key) return false;
  if (w->focusProxy()) w = w->focusProxy();
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (control) mods |= Qt::ControlModifier;
  // Qt reports Shift+Tab as a key of its own, which is what widgets look for when moving the focus
  // backwards.
  if (key == Qt::Key_Tab && shift) key = Qt::Key_Backtab;
  // With control held the text stays empty, so Ctrl+A reaches the widget as a key and not as a
  // typed letter.
  QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods,
              control ? QString() : KeyText(vk, shift), autoRepeat);
  QApplication::sendEvent(w, &e);
  return true;
}

bool SendMouseButton(HWND hwnd, POINT p, bool down, bool right, bool shift, bool control) {
  QWidget* w = WidgetOf(hwnd);
  if (!w) return false;
  Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
  Qt::KeyboardModifiers mods;
  if (shift) mods |= Qt::ShiftModifier;
  if (control) mods |= Qt::ControlModifier;
  QPointF local(p.x, p.y);
  // On release the set of held buttons is empty, as the button has just gone up.
  QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, w->mapToGlobal(local), b,
                down ? Qt::MouseButtons(b) : Qt::NoButton, mods);
  QApplication::sendEvent(w, &e);
  return true;
}

int GetShownCursorId(HWND hwnd) {
  TWindow* win = GetWindowPtr(hwnd);
  QWidget* w = win ? win->GetWidget() : nullptr;
  if (!w) return -1;
  int id = win->Data().cursorId;
  // Without this attribute the widget has no cursor of its own, which agrees with id 0 only; a
  // stored id of 5 would give -1.
  if (!w->testAttribute(Qt::WA_SetCursor)) return id ? -1 : 0;
  QCursor want = CursorOf(LoadCursor(id)), shown = w->cursor();
  if (want.shape() != shown.shape()) return -1;
  // All bitmap cursors share one shape value, so they are told apart by their pixels and hot spot.
  if (want.shape() == Qt::BitmapCursor &&
      (want.pixmap().toImage() != shown.pixmap().toImage() || want.hotSpot() != shown.hotSpot()))
    return -1;
  return id;
}
