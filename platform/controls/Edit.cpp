/*
 * Implements the single-line edit control on a Qt line edit, with text converted between Qt
 * strings and the program's 1252 bytes. Typed text passes a validator that enforces the character
 * set, the length limit and the letter case; accepted edits and focus changes are then reported
 * through Notify. The style and limit are kept in the TEdit itself, so they can be set before the
 * widget exists and are applied when it is created. Until then GetText answers from the caption,
 * and the selection calls do nothing or report zero.
 */
#include "platform/controls/Edit.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>
#include <cstring>

#include "platform/window/WindowImpl.h"

namespace {

// What the user types: 1252 only, within the limit (a text already over it, set by the program,
// may still be shortened), in upper or lower case when the style asks for it.
class TEditValidator : public QValidator {
 public:
  TEditValidator(QLineEdit* edit, int limit, uint32_t style)
      : QValidator(edit), size_(edit->text().size()), limit_(limit), style_(style) {
    // the line edit holds the changed text while it asks, so the size before comes from here
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { size_ = t.size(); });
  }
  State validate(QString& input, int&) const override {
    if (style_ & (ES_UPPERCASE | ES_LOWERCASE)) {
      for (QChar& c : input) {
        QChar changed = style_ & ES_UPPERCASE ? c.toUpper() : c.toLower();
        // A case change that leaves 1252 is skipped: the micro sign's capital is a Greek letter
        // outside the set, so the sign stays as typed.
        if (ByteOf1252(changed.unicode()) >= 0) c = changed;
      }
    }
    if (!Fits1252(input)) return Invalid;
    // With limit 5 and a program-set text of 8, deleting to 7 passes because 7 < 8, while typing
    // to 9 is refused. A same-length replacement is refused too while over the limit. Limit 0
    // means none.
    if (limit_ > 0 && input.size() > limit_ && input.size() >= size_) return Invalid;
    return Acceptable;
  }

 private:
  qsizetype size_;
  int limit_;
  uint32_t style_;
};

class TQtEdit : public QLineEdit {
 public:
  TQtEdit(TEdit* owner, QWidget* parent) : QLineEdit(parent), owner_(owner->GetHandle()) {}

 protected:
  void changeEvent(QEvent* e) override {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::WindowTitleChange) setText(windowTitle());  // SetCaption: the text
  }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    Notify(EN_SETFOCUS);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    TEdit* t = dynamic_cast<TEdit*>(GetWindowPtr(owner_));
    TEventHandler::TEventInfo info(WM_CONTEXTMENU);
    if (t && t->Find(info)) {
      QPoint g = e->globalPos();
      // Once a handler is found the native menu stays hidden, whatever the handler returns. The
      // point is packed as two signed 16-bit halves, so x = 100, y = -5 on a screen above the main
      // one becomes 0xFFFB0064.
      t->WindowProc(WM_CONTEXTMENU, WPARAM(owner_),
                    LPARAM(MAKELONG(WORD(int16_t(g.x())), WORD(int16_t(g.y())))));
      return;
    }
    QLineEdit::contextMenuEvent(e);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    Notify(EN_KILLFOCUS);
  }

 private:
  void Notify(UINT code) {
    if (auto* t = dynamic_cast<TEdit*>(GetWindowPtr(owner_))) t->Notify(code);
  }
  HWND owner_;
};

int Clamp(uint32_t limit) {
  // A direct cast would turn 0xFFFFFFFF into -1, which the validator reads as no limit; here it
  // becomes 0x7FFFFFFE.
  return int(std::min<uint32_t>(limit, 0x7FFFFFFE));
}

}  // namespace

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, uint32_t textLimit, bool,
             TModule* module)
    : TControl(parent, id, text, x, y, w, h, module), textLimit_(textLimit) {
  Attr.Style |= WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
}

TEdit::TEdit(TWindow* parent, int resourceId, uint32_t textLimit, TModule* module)
    : TControl(parent, resourceId, module), textLimit_(textLimit) {
  Attr.Style |= WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
}

QWidget* TEdit::CreateWidget(QWidget* parentWidget) {
  auto* e = new TQtEdit(this, parentWidget);
  e->setFrame(Attr.Style & WS_BORDER);
  e->setReadOnly(Attr.Style & ES_READONLY);
  if (Attr.Style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
  e->setAlignment((Attr.Style & ES_CENTER)  ? Qt::AlignHCenter | Qt::AlignVCenter
                  : (Attr.Style & ES_RIGHT) ? Qt::AlignRight | Qt::AlignVCenter
                                            : Qt::AlignLeft | Qt::AlignVCenter);
  // Set before the validator exists, so the caption is taken as it stands, and the validator then
  // starts from its length.
  e->setText(FromBytes(GetCaption()));
  e->setValidator(new TEditValidator(e, Clamp(textLimit_), Attr.Style));
  ApplyTabStop(e, Attr.Style);
  HWND h = HWindow;
  // Qt emits textEdited for the user's edits but not for setText, so SetText brings no EN_CHANGE.
  QObject::connect(e, &QLineEdit::textEdited, e, [h] {
    if (auto* t = dynamic_cast<TEdit*>(GetWindowPtr(h))) t->Notify(EN_CHANGE);
  });
  return e;
}

void TEdit::ApplyLimit() {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) {
    // Setting a validator does not delete the former one, so it is removed by hand, after the
    // replacement is in place and the widget no longer points to it.
    const QValidator* old = e->validator();
    e->setValidator(new TEditValidator(e, Clamp(textLimit_), Attr.Style));
    delete old;
  }
}

std::string TEdit::GetText() const {
  auto* e = qobject_cast<QLineEdit*>(GetWidget());
  return e ? ToBytes(e->text()) : GetCaption();
}

int TEdit::GetText(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  std::string t = GetText();
  // The size includes the terminating zero: "hello" into 4 bytes stores "hel" and returns 3.
  size_t n = std::min(t.size(), size_t(size - 1));
  std::memcpy(buffer, t.data(), n);
  buffer[n] = 0;
  return int(n);
}

int TEdit::GetTextLen() const {
  return int(GetText().size());
}

void TEdit::SetText(const char* text) {
  SetCaption(text);  // the widget takes it as its text
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) {
    // If the user has typed since, setting the same caption again may bring no title change, so
    // the widget's text is compared directly. Skipping an equal text leaves the cursor alone.
    if (e->text() != FromBytes(GetCaption())) e->setText(FromBytes(GetCaption()));
  }
}

void TEdit::SetSelection(int start, int end) {
  auto* e = qobject_cast<QLineEdit*>(GetWidget());
  if (!e) return;
  int len = int(e->text().size());
  if (start < 0) {
    e->deselect();
    return;
  }
  // A negative or too large end means the end of the text, settled before the swap. With 10
  // characters, (2, -1) selects 2 to 10, and (7, 3) selects 4 characters from 3.
  if (end < 0 || end > len) end = len;
  start = std::min(start, len);
  if (end < start) std::swap(start, end);
  e->setSelection(start, end - start);
}

void TEdit::GetSelection(int& start, int& end) const {
  start = end = 0;
  auto* e = qobject_cast<QLineEdit*>(GetWidget());
  if (!e) return;
  if (e->hasSelectedText()) {
    start = e->selectionStart();
    end = start + int(e->selectedText().size());
  } else {
    // Without a selection both values give the cursor position, so start equals end.
    start = end = e->cursorPosition();
  }
}

void TEdit::LimitText(uint32_t limit) {
  // Stored even without a widget; CreateWidget then builds its validator from this value.
  textLimit_ = limit;
  ApplyLimit();
}

void TEdit::SetReadOnly(bool readOnly) {
  // The style bit is kept in step so that a widget created later starts in the same mode.
  if (readOnly)
    Attr.Style |= ES_READONLY;
  else
    Attr.Style &= ~ES_READONLY;
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->setReadOnly(readOnly);
}

bool TEdit::IsModified() const {
  auto* e = qobject_cast<QLineEdit*>(GetWidget());
  // Qt clears this flag on setText, so it reports edits since the program last set the text or
  // called ClearModify.
  return e && e->isModified();
}

void TEdit::ClearModify() {
  if (auto* e = qobject_cast<QLineEdit*>(GetWidget())) e->setModified(false);
}
