/*
 * Hosts the page windows in a QMdiArea and translates between it and the window classes. Menu
 * commands arrive through the response table and end in calls on the area, while the active page
 * is found the other way round, from Qt's sub-window by its handle to the window object.
 * GetMDIChildren supplies the open pages both for closing them and for enabling the commands.
 */
#include "platform/frame/MDIClient.h"

#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include "platform/base/CommandIds.h"
#include "platform/frame/MDIChild.h"
#include "platform/window/DropFiles.h"
#include "platform/window/WindowImpl.h"

namespace {

class TMdiArea : public QMdiArea {
 public:
  TMdiArea(HWND owner, QWidget* parent) : QMdiArea(parent), owner_(owner) {
    // A QMdiArea shows its content on a separate viewport widget, so both widgets carry the
    // handle.
    setProperty("tavrelHwnd", qulonglong(reinterpret_cast<uintptr_t>(owner)));
    viewport()->setProperty("tavrelHwnd", qulonglong(reinterpret_cast<uintptr_t>(owner)));
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    TWindow* w = GetWindowPtr(owner_);
    if (!w) return QMdiArea::paintEvent(e);
    COLORREF c = w->GetBkgndColor();
    // The painter has to open on the viewport, since a scroll area's paint events are meant for
    // that widget and not for the area itself.
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    // File drops are offered to the window first; what TranslateFileDrop declines stays with Qt.
    // The move and drop handlers follow the same order.
    if (!TranslateFileDrop(owner_, this, e)) QMdiArea::dragEnterEvent(e);
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    if (!TranslateFileDrop(owner_, this, e)) QMdiArea::dragMoveEvent(e);
  }
  void dropEvent(QDropEvent* e) override {
    if (!TranslateFileDrop(owner_, this, e)) QMdiArea::dropEvent(e);
  }

 private:
  HWND owner_;
};

}  // namespace

// The four commands share one enabler, so they become available and unavailable together,
// depending on whether a page is open.
DEFINE_RESPONSE_TABLE1(TMDIClient, TWindow)
EV_COMMAND(CM_CASCADECHILDREN, CmCascadeChildren), EV_COMMAND(CM_TILECHILDREN, CmTileChildren),
    EV_COMMAND(CM_ARRANGEICONS, CmArrangeIcons), EV_COMMAND(CM_CLOSECHILDREN, CmCloseChildren),
    EV_COMMAND_ENABLE(CM_CASCADECHILDREN, CmChildActionEnable),
    EV_COMMAND_ENABLE(CM_TILECHILDREN, CmChildActionEnable),
    EV_COMMAND_ENABLE(CM_ARRANGEICONS, CmChildActionEnable),
    EV_COMMAND_ENABLE(CM_CLOSECHILDREN, CmChildActionEnable), END_RESPONSE_TABLE;

TMDIClient::TMDIClient() : TWindow(nullptr) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  SetBkgndColor(RGB(128, 128, 128));
}

QWidget* TMDIClient::CreateWidget(QWidget* parentWidget) {
  auto* area = new TMdiArea(HWindow, parentWidget);
  area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  return area;
}

LRESULT TMDIClient::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_PAINT:
    case WM_ERASEBKGND:
      return 0;  // the area paints its background colour
    case WM_SIZE:
    case WM_MOVE:
      // keep the place in the frame current: the page windows' height rule reads it
      if (QWidget* widget = GetWidget()) {
        Attr.X = widget->x();
        Attr.Y = widget->y();
        Attr.W = widget->width();
        Attr.H = widget->height();
      }
      break;
    default:
      break;
  }
  return TWindow::WindowProc(msg, w, l);
}

std::vector<TMDIChild*> TMDIClient::GetMDIChildren() const {
  std::vector<TMDIChild*> out;
  // A page whose window is already destroyed, for instance one waiting for its posted deletion,
  // has no handle and is left out.
  for (TWindow* c : GetChildren())
    if (auto* child = dynamic_cast<TMDIChild*>(c); child && child->HWindow) out.push_back(child);
  return out;
}

TMDIChild* TMDIClient::GetActiveMDIChild() const {
  auto* area = qobject_cast<QMdiArea*>(GetWidget());
  QMdiSubWindow* sub = area ? area->activeSubWindow() : nullptr;
  // Qt reports no active sub-window while the focus is elsewhere, for example in another top-level
  // window. The last entry in activation order is then the page used most recently.
  if (!sub && area && !area->subWindowList().isEmpty())
    sub = area->subWindowList(QMdiArea::ActivationHistoryOrder).last();
  return sub ? dynamic_cast<TMDIChild*>(GetWindowPtr(HandleOfWidget(sub))) : nullptr;
}

bool TMDIClient::CloseChildren() {
  // Asking and closing are separate passes: if the second of three pages refuses, the third is not
  // asked and none is destroyed. The list stays usable in the second pass because Destroy posts
  // the deletion of a page instead of doing it at once.
  std::vector<TMDIChild*> children = GetMDIChildren();
  for (TMDIChild* c : children)
    if (!c->CanClose()) return false;
  for (TMDIChild* c : children) c->Destroy();
  return true;
}

void TMDIClient::CascadeChildren() {
  if (auto* area = qobject_cast<QMdiArea*>(GetWidget())) area->cascadeSubWindows();
}

void TMDIClient::TileChildren() {
  if (auto* area = qobject_cast<QMdiArea*>(GetWidget())) area->tileSubWindows();
}

void TMDIClient::ArrangeIcons() {
  auto* area = qobject_cast<QMdiArea*>(GetWidget());
  if (!area) return;
  // Lines the minimised pages up along the bottom in a single row without wrapping: in a viewport
  // 400 high, two icons of 160 by 30 go to (0, 370) and (160, 370).
  int x = 0;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (sub->isMinimized()) {
      sub->move(x, area->viewport()->height() - sub->height());
      x += sub->width();
    }
}

void TMDIClient::CmChildActionEnable(TCommandEnabler& ce) {
  ce.Enable(!GetMDIChildren().empty());
}
