/*
 * Shows a modal Qt message box and answers with the Windows button id, or lets an installed hook
 * answer instead. MessageBox draws its buttons and icon from the type bits, filters key repeats
 * while the box runs and maps the clicked button back to an id. MessageBeep follows the same
 * pattern of hook first, then Qt.
 */
#include "platform/window/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <map>
#include <mutex>
#include <set>

#include "platform/window/WindowImpl.h"

namespace {
// Guards both hooks. Callers copy a hook under the lock and run the copy after releasing it, so a
// hook may itself set a hook or open a box without deadlock.
std::mutex g_hookMutex;
TMessageBoxHook g_boxHook;
TBeepHook g_beepHook;

// A held key's repeats never reach the box: a held Enter or Space can neither answer it nor open
// a second one behind it.
// A key counts only when it was pressed while the box is open: its release too.
class TRepeatFilter : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows the event.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->isAutoRepeat()) return true;
    if (e->type() == QEvent::KeyPress) {
      auto it = lastRelease_.find(k->key());
      // With a release at 1000 ms, a press of the same key at 1003 is taken for a repeat and one
      // at 1020 is not. A timestamp of 0 tells nothing, so such a press passes.
      if (it != lastRelease_.end() && k->timestamp() != 0 && k->timestamp() >= it->second &&
          k->timestamp() - it->second <= 5)
        return true;  // the display's repeat: a release and a press at the same moment
      pressed_.insert(k->key());
      return false;
    }
    // Noted even when the release is swallowed, because the press that follows is compared with
    // it.
    lastRelease_[k->key()] = k->timestamp();
    // Swallows a release with no recorded press, as from a key already down when the box opened.
    return pressed_.erase(k->key()) == 0;
  }

 private:
  std::set<int> pressed_;
  std::map<int, quint64> lastRelease_;
};

struct ButtonSpec {
  QMessageBox::StandardButton button;
  int id;
};

// The order counts: MessageBox uses the default-button bits as an index into this list.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
      return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
      return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}
}  // namespace

void SetMessageBoxHook(TMessageBoxHook hook) {
  std::lock_guard<std::mutex> l(g_hookMutex);
  g_boxHook = std::move(hook);
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  TMessageBoxHook hook;
  {
    std::lock_guard<std::mutex> l(g_hookMutex);
    hook = g_boxHook;
  }
  std::string t = text ? text : "", c = caption ? caption : "Error";
  // Asked before the checks below, so a hook answers on any thread and without an application.
  if (hook) return hook(t, c, type);
  // 0 is no button's id, so a caller can tell that no box was shown.
  if (!qApp || !MessageQueue::IsUiThread()) return 0;
  QWidget* parent = nullptr;
  if (TWindow* w = GetWindowPtr(owner))
    if (QWidget* wd = w->GetWidget()) parent = wd->window();
  QMessageBox box(IconOf(type), FromBytes(c), FromBytes(t), QMessageBox::NoButton, parent);
  // Without this Qt could read a text such as "<b>" as markup.
  box.setTextFormat(Qt::PlainText);
  auto buttons = ButtonsOf(type);
  for (auto& b : buttons) box.addButton(b.button);
  // Bits 8 and 9 hold the default button: 0x100 with MB_YESNO gives index 1, No. An index past the
  // last button leaves the choice to Qt.
  size_t def = (type >> 8) & 0x3;
  if (def < buttons.size()) box.setDefaultButton(buttons[def].button);
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  TRepeatFilter repeats;
  qApp->installEventFilter(&repeats);  // the box's buttons as well as the box
  box.exec();
  qApp->removeEventFilter(&repeats);
  QAbstractButton* clicked = box.clickedButton();
  for (auto& b : buttons)
    if (clicked && box.standardButton(clicked) == b.button) return b.id;
  // Closed without a button: Cancel when there is one, else the only button (as Windows does).
  for (auto& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  // A closed MB_OK box gives IDOK, a closed MB_YESNO box IDNO.
  return buttons.size() == 1 ? buttons[0].id : IDNO;
}

int HandleGlobalException(const char* text, const char* caption, const char* question) {
  std::string body = std::string(text ? text : "") + "\n" + (question ? question : "");
  int answer = MessageBox(nullptr, body.c_str(), caption, MB_YESNO | MB_ICONSTOP | MB_TASKMODAL);
  // Any answer but Yes counts as No, including the 0 of a box that could not be shown.
  return answer == IDYES ? IDYES : IDNO;
}

void SetMessageBeepHook(TBeepHook hook) {
  std::lock_guard<std::mutex> l(g_hookMutex);
  g_beepHook = std::move(hook);
}

bool MessageBeep(UINT type) {
  TBeepHook hook;
  {
    std::lock_guard<std::mutex> l(g_hookMutex);
    hook = g_beepHook;
  }
  // A hook replaces the sound and is the only one to receive type; Qt's beep has no kinds.
  if (hook) {
    hook(type);
    return true;
  }
  if (qApp) QApplication::beep();
  return true;
}
