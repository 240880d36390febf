/*
 * Ties a page window to a Qt sub-window. CreateWidget makes the sub-window and adds it to the MDI
 * area, PlaceClient puts the view's widget into its inner layout, and Create shows and activates
 * it. Qt's signals find their way back through the window handle to StateChanged and Activated.
 */
#include "platform/frame/MDIChild.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "platform/frame/MDIClient.h"
#include "platform/window/Deferred.h"
#include "platform/window/WindowImpl.h"

namespace {

class TMdiSubWindow : public QMdiSubWindow {
 public:
  explicit TMdiSubWindow(TMDIChild* owner) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    setWidget(inner);
    // The slots capture the handle, not the owner, and look the window up for each signal; one
    // that comes after the page window is gone does nothing.
    HWND h = owner->HWindow;
    connect(this, &QMdiSubWindow::windowStateChanged, [h](Qt::WindowStates was, Qt::WindowStates now) {
      // Only entering or leaving the minimised state counts; going from normal to maximised ends
      // here.
      if (bool(was & Qt::WindowMinimized) == bool(now & Qt::WindowMinimized)) return;
      if (auto* child = dynamic_cast<TMDIChild*>(GetWindowPtr(h)))
        child->StateChanged(now & Qt::WindowMinimized);
    });
    connect(this, &QMdiSubWindow::aboutToActivate, [h] {
      if (auto* child = dynamic_cast<TMDIChild*>(GetWindowPtr(h))) child->Activated();
    });
  }
  void SetClient(QWidget* client) {
    // Deleting a layout item does not delete its widget, so the previous client survives being
    // replaced.
    QLayout* layout = widget()->layout();
    while (QLayoutItem* item = layout->takeAt(0)) delete item;
    if (client) {
      client->setParent(widget());
      layout->addWidget(client);
      client->show();
    }
  }
};

}  // namespace

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd, bool shrinkToClient)
    : TFrameWindow(&parent, title, clientWnd, shrinkToClient), self_(std::make_shared<TMDIChild*>(this)) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
}

// Clearing the shared pointer makes a deletion already posted by Destroy do nothing. The base
// class's Destroy is named outright because this class's own would post another one.
TMDIChild::~TMDIChild() {
  *self_ = nullptr;
  TFrameWindow::Destroy();
}

void TMDIChild::Destroy(int retVal) {
  const bool had = HWindow != nullptr;
  TFrameWindow::Destroy(retVal);
  // Only the call that really closed the window posts the deletion, so repeated calls do not queue
  // a second one.
  if (!had || HWindow) return;
  std::weak_ptr<TMDIChild*> self = self_;
  PostDeferred([self] {
    if (auto alive = self.lock(); alive && *alive) delete *alive;
  });
}

void TMDIChild::StateChanged(bool minimised) {
  TWindow* view = GetClientWindow();
  if (!view || !view->HWindow) return;
  if (minimised) {
    view->SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    return;
  }
  TRect r = view->GetClientRect();
  // The size travels as width in the low word and height in the high word: 300 by 200 is
  // 0x00C8012C.
  view->SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    LPARAM(MAKELONG(WORD(r.Width()), WORD(r.Height()))));
}

void TMDIChild::Activated() {
  TWindow* view = GetClientWindow();
  if (view && view->HWindow) view->SetFocus();
}

TMDIClient* TMDIChild::GetMDIClient() const {
  return dynamic_cast<TMDIClient*>(GetParent());
}

QWidget* TMDIChild::CreateWidget(QWidget* parentWidget) {
  auto* sub = new TMdiSubWindow(this);
  if (auto* area = qobject_cast<QMdiArea*>(parentWidget)) area->addSubWindow(sub);
  return sub;
}

void TMDIChild::PlaceClient(QWidget* clientWidget) {
  if (auto* sub = dynamic_cast<TMdiSubWindow*>(GetWidget())) sub->SetClient(clientWidget);
  ClientAreaChanged();
}

bool TMDIChild::Create() {
  if (!TFrameWindow::Create()) return false;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(GetWidget())) {
    if (Attr.Style & WS_MAXIMIZE)
      sub->showMaximized();
    else
      sub->show();
    if (auto* area = sub->mdiArea()) area->setActiveSubWindow(sub);
  }
  return true;
}
