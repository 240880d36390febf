#pragma once
// The client of a multi-document frame: the area in which the page windows (MDI children) live.
// It answers Cascade, Tile, Arrange Icons and Close All while it has children.
#include <vector>

#include "platform/base/ResponseTable.h"
#include "platform/window/Window.h"

class TMDIChild;

class TMDIClient : public TWindow {
 public:
  explicit TMDIClient();
  TMDIChild* GetActiveMDIChild() const;
  std::vector<TMDIChild*> GetMDIChildren() const;
  // Every child is asked; when one refuses none is closed. True when all were closed.
  virtual bool CloseChildren();
  void CascadeChildren();
  void TileChildren();
  void ArrangeIcons();

  void CmCascadeChildren() { CascadeChildren(); }
  void CmTileChildren() { TileChildren(); }
  void CmArrangeIcons() { ArrangeIcons(); }
  void CmCloseChildren() { CloseChildren(); }
  void CmChildActionEnable(TCommandEnabler& ce);

  DECLARE_RESPONSE_TABLE(TMDIClient);

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override;
};
