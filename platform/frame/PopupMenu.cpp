// TrackPopupMenu: a popup of our own, since Qt menus know no column breaks.
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/frame/Menu.h"
#include "platform/window/WindowImpl.h"

namespace {

// Pixel sizes used by Layout() and paintEvent() together: the check column lies left of the text,
// kMarginRight to its right.
constexpr int kCheckWidth = 20, kMarginRight = 16, kSeparatorHeight = 8, kColumnGap = 4;

// One entry copied out of the menu before the popup opens, so painting and hit testing need no
// menu handle. Layout() fills in rect (widget coordinates) and column.
struct TItem {
  QString text;
  UINT id = 0;
  UINT flags = 0;
  QRect rect;
  int column = 0;
  // Entries with a menu of their own are not selectable either: this widget opens no nested popup
  // for them.
  bool Selectable() const { return !(flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED | MF_POPUP)); }
};

// The popup lays itself out once, in its constructor, then Run() blocks in a nested event loop
// until the widget is hidden. The result stays in chosen_, which is 0 unless Choose() ran.
class TPopupMenuWidget : public QWidget {
 public:
  TPopupMenuWidget(std::vector<TItem> items, bool anyButton)
      : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
        items_(std::move(items)),
        anyButton_(anyButton) {
    // Without tracking, Qt sends move events only while a button is held, and the highlight would
    // not follow the pointer.
    setMouseTracking(true);
    // The widget lives on TrackPopupMenu's stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Must happen before the widget is shown, because TrackPopupMenu hands size() to Place()
    // first.
    Layout();
  }

  const std::vector<TItem>& Items() const { return items_; }
  UINT Chosen() const { return chosen_; }
  void Run(QPoint at) {
    move(at);
    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    // The loop object ends with this call; a later hideEvent() must not find a pointer to it.
    loop_ = nullptr;
  }
  // The popup now shown, or null. TrackPopupMenu refuses to start while it is set, and the test
  // functions reach the widget through it.
  static TPopupMenuWidget* open;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (size_t i = 0; i < items_.size(); ++i) {
      const TItem& it = items_[i];
      // The first column starts at x = 2, so only a later column gets the line, in the middle of
      // the gap to its left.
      if (it.flags & MF_MENUBARBREAK && it.rect.left() > 2) {
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(it.rect.left() - kColumnGap / 2, 2, it.rect.left() - kColumnGap / 2, height() - 3);
      }
      if (it.flags & MF_SEPARATOR) {
        int y = it.rect.center().y();
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(it.rect.left() + 2, y, it.rect.right() - 2, y);
        continue;
      }
      bool hot = int(i) == hot_ && it.Selectable();
      if (hot) p.fillRect(it.rect, pal.color(QPalette::Highlight));
      bool grey = it.flags & (MF_GRAYED | MF_DISABLED);
      QColor ink = grey ? pal.color(QPalette::Disabled, QPalette::Text)
                        : pal.color(hot ? QPalette::HighlightedText : QPalette::Text);
      p.setPen(ink);
      if (it.flags & MF_CHECKED) {
        // a tick in the check column
        QPoint c(it.rect.left() + kCheckWidth / 2, it.rect.center().y());
        QPen pen(ink, 2);
        p.setPen(pen);
        p.drawPolyline(QPolygon({c + QPoint(-4, 0), c + QPoint(-1, 3), c + QPoint(4, -3)}));
        p.setPen(ink);
      }
      QRect textRect = it.rect.adjusted(kCheckWidth, 0, -kMarginRight / 2, 0);
      QString label = it.text, accel;
      // What follows the first tab is drawn at the right edge: "Open", a tab and "Ctrl+O" give
      // label "Open" and accel "Ctrl+O". The tail is taken before truncate() drops it.
      if (qsizetype tab = label.indexOf(QLatin1Char('\t')); tab >= 0)
        accel = label.mid(tab + 1), label.truncate(tab);
      p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, label);
      if (!accel.isEmpty()) p.drawText(textRect, Qt::AlignVCenter | Qt::AlignRight, accel);
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override { SetHot(ItemAt(e->position().toPoint())); }
  // A Qt popup also receives presses outside its own area; such a press dismisses the menu with
  // nothing chosen. A press inside only moves the highlight.
  void mousePressEvent(QMouseEvent* e) override {
    if (!rect().contains(e->position().toPoint())) {
      close();
      return;
    }
    SetHot(ItemAt(e->position().toPoint()));
  }
  // The choice falls on the release, for the item then under the pointer, whether or not the press
  // was on it. The right button counts only under TPM_RIGHTBUTTON. Over a separator or a greyed
  // item the menu stays open.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton && !(anyButton_ && e->button() == Qt::RightButton)) return;
    int i = ItemAt(e->position().toPoint());
    if (i >= 0 && items_[size_t(i)].Selectable()) Choose(i);
  }
  void keyPressEvent(QKeyEvent* e) override {
    switch (e->key()) {
      case Qt::Key_Escape:
        close();
        return;
      case Qt::Key_Up:
        Step(-1);
        return;
      case Qt::Key_Down:
        Step(1);
        return;
      case Qt::Key_Left:
      case Qt::Key_Right:
        StepColumn(e->key() == Qt::Key_Right ? 1 : -1);
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (hot_ >= 0 && items_[size_t(hot_)].Selectable()) Choose(hot_);
        return;
      default:
        return;
    }
  }
  // Escape, an outside press and a choice all come here through close(). Ending the loop at this
  // one point lets Run() return for each of them.
  void hideEvent(QHideEvent* e) override {
    QWidget::hideEvent(e);
    if (loop_) loop_->quit();
  }

 private:
  // Places the items downwards, column by column, inside a margin of 2 pixels. A column's width is
  // known only at its end, so rectangles start with width 0 and finishColumn widens them to the
  // widest entry; the full row then reacts to the mouse.
  void Layout() {
    QFontMetrics fm(font());
    int h = fm.height() + 6;
    int x = 2, y = 2, colWidth = 0, bottom = 0, column = 0;
    size_t colStart = 0;
    auto finishColumn = [&](size_t end) {
      for (size_t k = colStart; k < end; ++k) items_[k].rect.setWidth(colWidth);
      x += colWidth + kColumnGap;
    };
    for (size_t i = 0; i < items_.size(); ++i) {
      TItem& it = items_[i];
      // A break flag on the first item is ignored, as it would leave an empty column in front.
      if (i > 0 && (it.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
        finishColumn(i);
        colStart = i;
        colWidth = 0;
        y = 2;
        ++column;
      }
      int ih = it.flags & MF_SEPARATOR ? kSeparatorHeight : h;
      // Measured without the mnemonic marks and with four spaces for the tab, so that label and
      // accelerator fit side by side.
      QString plain = it.text;
      plain.remove(QLatin1Char('&'));
      plain.replace(QLatin1Char('\t'), QStringLiteral("    "));
      colWidth = std::max(colWidth, kCheckWidth + fm.horizontalAdvance(plain) + kMarginRight);
      it.rect = QRect(x, y, 0, ih);
      it.column = column;
      y += ih;
      bottom = std::max(bottom, y);
    }
    finishColumn(items_.size());
    // x already lies one gap past the last column, which is taken back: a single column 100 wide
    // leaves x = 2 + 100 + 4 = 106 and a window 106 - 4 + 2 = 104 wide. The minimum of 40 x 10
    // serves an empty menu.
    resize(std::max(x - kColumnGap + 2, 40), std::max(bottom + 2, 10));
  }
  int ItemAt(QPoint p) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].rect.contains(p)) return int(i);
    return -1;
  }
  void SetHot(int i) {
    if (i == hot_) return;
    hot_ = i;
    update();
  }
  // Moves to the next selectable item in direction d, wrapping at the ends; n * 2 keeps the
  // dividend from going negative. With nothing highlighted, Down begins at the first item and Up
  // at the last: n = 5, d = -1, k = 1 gives (0 - 1 + 10) % 5 = 4. An empty menu skips the loop and
  // so the division by n.
  void Step(int d) {
    int n = int(items_.size());
    for (int k = 1; k <= n; ++k) {
      int i = ((hot_ < 0 ? (d > 0 ? -1 : 0) : hot_) + d * k + n * 2) % n;
      if (items_[size_t(i)].Selectable()) return SetHot(i);
    }
  }
  // Goes to the selectable item in the neighbouring column whose top is nearest; on a tie the
  // earlier one wins. There is no wrapping: past the outer columns nothing matches and the
  // highlight stays.
  void StepColumn(int d) {
    if (hot_ < 0) return Step(1);
    const TItem& from = items_[size_t(hot_)];
    int want = from.column + d, best = -1;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i].column != want || !items_[i].Selectable()) continue;
      if (best < 0 || std::abs(items_[i].rect.top() - from.rect.top()) <
                          std::abs(items_[size_t(best)].rect.top() - from.rect.top()))
        best = int(i);
    }
    if (best >= 0) SetHot(best);
  }
  // Closing hides the widget, which ends Run(); TrackPopupMenu then reads the id through Chosen().
  void Choose(int i) {
    chosen_ = items_[size_t(i)].id;
    close();
  }

  std::vector<TItem> items_;
  bool anyButton_;
  int hot_ = -1;
  UINT chosen_ = 0;
  QEventLoop* loop_ = nullptr;
};
TPopupMenuWidget* TPopupMenuWidget::open = nullptr;

// Turns the anchor point into the top left corner, then keeps the popup on the screen under that
// corner, or on the primary one if there is none. On a screen from 0 to 1919 a popup 200 wide gets
// x = 1720 at most. The inner max keeps the bounds of clamp in order when the popup is larger than
// the screen.
QPoint Place(QSize size, int x, int y, UINT flags) {
  if (flags & TPM_CENTERALIGN)
    x -= size.width() / 2;
  else if (flags & TPM_RIGHTALIGN)
    x -= size.width();
  if (flags & TPM_VCENTERALIGN)
    y -= size.height() / 2;
  else if (flags & TPM_BOTTOMALIGN)
    y -= size.height();
  if (QScreen* s = QGuiApplication::screenAt(QPoint(x, y)) ? QGuiApplication::screenAt(QPoint(x, y))
                                                           : QGuiApplication::primaryScreen()) {
    QRect g = s->geometry();
    x = std::clamp(x, g.left(), std::max(g.left(), g.right() + 1 - size.width()));
    y = std::clamp(y, g.top(), std::max(g.top(), g.bottom() + 1 - size.height()));
  }
  return QPoint(x, y);
}

}  // namespace

int TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !qApp || !MessageQueue::IsUiThread() || TPopupMenuWidget::open) return 0;
  if (owner && !(flags & TPM_NONOTIFY))
    if (TWindow* w = GetWindowPtr(owner)) w->WindowProc(WM_INITMENUPOPUP, WPARAM(menu), 0);
  // The owner's handler may have changed or destroyed the menu, so the handle is checked again and
  // the items are read only now.
  if (!IsMenu(menu)) return 0;
  std::vector<TItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    TItem it;
    it.flags = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    // GetMenuItemID would give 0xFFFFFFFF for a popup entry; 0 stands for no command here.
    it.id = it.flags & MF_POPUP ? 0 : GetMenuItemID(menu, i);
    it.text = FromBytes(GetMenuText(menu, UINT(i), MF_BYPOSITION));
    items.push_back(std::move(it));
  }
  TPopupMenuWidget popup(std::move(items), flags & TPM_RIGHTBUTTON);
  TPopupMenuWidget::open = &popup;
  popup.Run(Place(popup.size(), x, y, flags));
  TPopupMenuWidget::open = nullptr;
  UINT id = popup.Chosen();
  if (flags & TPM_RETURNCMD) return int(id);
  // Posted rather than sent, so the owner handles the command from its queue, after this popup has
  // closed.
  if (id && owner) PostMessage(owner, WM_COMMAND, WPARAM(id), 0);
  return id ? 1 : 0;
}

bool GetOpenPopupMenu(std::vector<TPopupItemView>* items, RECT* screenRect) {
  TPopupMenuWidget* p = TPopupMenuWidget::open;
  if (!p || !p->isVisible()) return false;
  if (items) {
    items->clear();
    for (const TItem& it : p->Items()) {
      TPopupItemView v;
      v.text = ToBytes(it.text);
      v.id = it.id;
      v.checked = it.flags & MF_CHECKED;
      v.grayed = it.flags & (MF_GRAYED | MF_DISABLED);
      v.separator = it.flags & MF_SEPARATOR;
      v.column = it.column;
      // QRect's right() and bottom() are the last pixels inside, RECT's are one past them: left 2
      // and width 100 give right() 101 and a RECT right of 102.
      v.rect = RECT{it.rect.left(), it.rect.top(), it.rect.right() + 1, it.rect.bottom() + 1};
      items->push_back(v);
    }
  }
  if (screenRect) {
    QRect g = p->geometry();
    *screenRect = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
  }
  return true;
}

// The events are delivered before the function returns. index counts separators too, and true
// means that the events went out, not that an item was chosen.
bool ClickOpenPopupItem(int index, bool rightButton) {
  TPopupMenuWidget* p = TPopupMenuWidget::open;
  if (!p || index < 0 || size_t(index) >= p->Items().size()) return false;
  QPointF c = p->Items()[size_t(index)].rect.center();
  Qt::MouseButton b = rightButton ? Qt::RightButton : Qt::LeftButton;
  QMouseEvent move(QEvent::MouseMove, c, p->mapToGlobal(c), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(p, &move);
  QMouseEvent press(QEvent::MouseButtonPress, c, p->mapToGlobal(c), b, b, Qt::NoModifier);
  QApplication::sendEvent(p, &press);
  // Becomes null if handling the press destroyed the widget; the release is then not sent.
  QPointer<QWidget> guard(p);
  QMouseEvent release(QEvent::MouseButtonRelease, c, p->mapToGlobal(c), b, Qt::NoButton, Qt::NoModifier);
  if (guard) QApplication::sendEvent(p, &release);
  return true;
}
