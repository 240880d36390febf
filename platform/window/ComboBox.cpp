/*
 * Keeps the list in items_ and sel_ and treats the Qt box as a picture of them, which SyncWidget
 * rebuilds after each change. The list can therefore be filled while no widget exists. A user's
 * choice travels the other way: Qt's activated signal reaches SelectByUser, which updates the
 * selection and then calls Notify.
 */
#include "platform/window/ComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cctype>

#include "platform/window/WindowImpl.h"

namespace {

class TQtComboBox : public QComboBox {
 public:
  // Keeps the owner's handle, not its pointer; each use looks it up again and checks the result.
  TQtComboBox(TComboBox* owner, QWidget* parent) : QComboBox(parent), owner_(owner->GetHandle()) {}

  void hidePopup() override {
    QComboBox::hidePopup();
    if (auto* c = dynamic_cast<TComboBox*>(GetWindowPtr(owner_))) c->Notify(CBN_CLOSEUP);
  }
  void showPopup() override {
    // Notified before the list shows, so a handler can still fill it; CBN_CLOSEUP comes after the
    // list has closed.
    if (auto* c = dynamic_cast<TComboBox*>(GetWindowPtr(owner_))) c->Notify(CBN_DROPDOWN);
    QComboBox::showPopup();
  }

 private:
  HWND owner_;
};

// Ignores case and lets the first differing byte decide; otherwise the shorter text comes first,
// "ab" before "abc". The uint8_t casts matter because tolower is undefined for negative values.
bool NameLess(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    auto x = uint8_t(std::tolower(uint8_t(a[i]))), y = uint8_t(std::tolower(uint8_t(b[i])));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

}  // namespace

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, uint32_t style, uint32_t textLimit,
                     TModule*)
    : TWindow(parent), textLimit_(textLimit) {
  Attr.Style = style | WS_CHILD | WS_VISIBLE;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Id = id;
}

TComboBox::TComboBox(TWindow* parent, int resourceId, uint32_t textLimit, TModule*)
    : TWindow(parent), textLimit_(textLimit) {
  Attr.Id = resourceId;
  Attr.Style = WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST;
}

QWidget* TComboBox::CreateWidget(QWidget* parentWidget) {
  auto* box = new TQtComboBox(this, parentWidget);
  // The low two bits of the style are the kind: 0x0103 & 3 is 3, a list without an edit line.
  box->setEditable((Attr.Style & 3) != CBS_DROPDOWNLIST);
  if (QLineEdit* edit = box->lineEdit()) {
    // A limit of 0 leaves Qt's own maximum; the validator then checks characters only.
    if (textLimit_ > 0) edit->setMaxLength(int(std::min<uint32_t>(textLimit_, 32767)));
    box->setValidator(Make1252Validator(int(std::min<uint32_t>(textLimit_, 32767)), box));
  }
  // Attr.H is the height with the list open, as on Windows; the closed box has its own height.
  if (Attr.W > 0) box->setFixedWidth(Attr.W);
  // Qt emits activated for a user's choice, even of the item already selected, and not for
  // setCurrentIndex.
  QObject::connect(box, qOverload<int>(&QComboBox::activated), box, [h = HWindow](int index) {
    if (auto* c = dynamic_cast<TComboBox*>(GetWindowPtr(h))) c->SelectByUser(index);
  });
  return box;
}

void TComboBox::SyncWidget() {
  auto* box = qobject_cast<QComboBox*>(GetWidget());
  if (!box) return;
  // Rebuilding changes Qt's current index several times; blocked signals keep those steps from
  // listeners.
  QSignalBlocker block(box);
  box->clear();
  for (const std::string& s : items_) box->addItem(FromBytes(s));
  box->setCurrentIndex(sel_);
}

int TComboBox::AddString(const char* text) {
  std::string s = text ? text : "";
  int index = int(items_.size());
  if (Attr.Style & CBS_SORT) {
    // Needs a list already in NameLess order. Equal names go after the existing ones: "BETA" added
    // to Alpha, beta, Gamma gets index 2.
    auto it = std::upper_bound(items_.begin(), items_.end(), s, NameLess);
    index = int(it - items_.begin());
  }
  return InsertString(s.c_str(), index);
}

int TComboBox::InsertString(const char* text, int index) {
  if (index < -1 || index > int(items_.size())) return CB_ERR;
  if (index == -1) index = int(items_.size());
  items_.insert(items_.begin() + index, text ? text : "");
  // Keeps the same item selected: with sel_ 2, inserting at 2 makes it 3 and inserting at 3
  // changes nothing. No selection (-1) stays so, as index is no longer negative here.
  if (sel_ >= index) ++sel_;
  SyncWidget();
  return index;
}

int TComboBox::DeleteString(int index) {
  if (index < 0 || index >= int(items_.size())) return CB_ERR;
  items_.erase(items_.begin() + index);
  if (sel_ == index)
    sel_ = -1;
  else if (sel_ > index)
    --sel_;
  SyncWidget();
  return int(items_.size());
}

void TComboBox::ClearList() {
  items_.clear();
  sel_ = -1;
  SyncWidget();
}

int TComboBox::SetSelIndex(int index) {
  // A bad index also drops the old selection. CB_ERR is -1 too, so the result of clearing looks
  // the same.
  if (index < -1 || index >= int(items_.size())) {
    sel_ = -1;
    SyncWidget();
    return CB_ERR;
  }
  sel_ = index;
  SyncWidget();
  return index;
}

std::string TComboBox::GetString(int index) const {
  return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : std::string();
}

void TComboBox::SelectByUser(int index) {
  if (index < 0 || index >= int(items_.size())) return;
  // Set before notifying, so that a handler reads the new selection.
  sel_ = index;
  SyncWidget();
  Notify(CBN_SELCHANGE);
}

void TComboBox::Notify(UINT code) {
  // The id goes in the low word and the code in the high word: id 100 with CBN_SELCHANGE gives
  // 0x00010064.
  WPARAM w = MAKELONG(WORD(GetId()), WORD(code));
  LPARAM l = reinterpret_cast<LPARAM>(HWindow);
  LRESULT r = 0;
  // A notification handled here never reaches the parent.
  if (Handle(WM_COMMAND, w, l, r, 0, int32_t(code))) return;
  if (TWindow* p = GetParent()) p->EvCommand(UINT(GetId()), HWindow, code);
}
