#include "platform/frame/MDIChild.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "platform/frame/MDIClient.h"
#include "platform/window/WindowImpl.h"

namespace {

class TMdiSubWindow : public QMdiSubWindow {
 public:
  TMdiSubWindow() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* inner = new QWidget;
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(0, 0, 0, 0);
    setWidget(inner);
  }
  void SetClient(QWidget* client) {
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
    : TFrameWindow(&parent, title, clientWnd, shrinkToClient) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;
}

TMDIClient* TMDIChild::GetMDIClient() const {
  return dynamic_cast<TMDIClient*>(GetParent());
}

QWidget* TMDIChild::CreateWidget(QWidget* parentWidget) {
  auto* sub = new TMdiSubWindow;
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
