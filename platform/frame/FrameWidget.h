#pragma once
// The Qt side of frame windows (layer internals): a main window whose central area stacks the
// top decorations, the client and the bottom decorations, and keeps the frame's menu bar.
#include <QMainWindow>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/base/WinTypes.h"

class QMenu;
class TFrameWindow;

class TFrameWidget : public QMainWindow {
 public:
  TFrameWidget(HWND owner, QWidget* parent);
  QVBoxLayout* TopArea() const { return top_; }
  QVBoxLayout* BottomArea() const { return bottom_; }
  void SetClient(QWidget* client);
  QWidget* Client() const { return client_; }
  // Rebuilds the menu bar from the frame's menu handle.
  void BuildMenuBar(HMENU bar);
  // Fills a popup from its menu handle (after its enablers ran).
  void FillPopup(QMenu* menu, HMENU popup);
  uint64_t builtRevision = 0;

 protected:
  TFrameWindow* Frame() const;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  QMenu* MakePopup(HMENU popup, const QString& title);
  HWND owner_;
  QVBoxLayout* top_;
  QVBoxLayout* bottom_;
  QVBoxLayout* main_;
  QPointer<QWidget> client_;
};

// Menu events for a frame: the popup opens (enablers, WM_INITMENU / WM_INITMENUPOPUP), an item is
// highlighted (WM_MENUSELECT, WM_ENTERIDLE), F1 is pressed in it, it closes.
void ConnectFrameMenu(TFrameWindow& frame, QMenu* menu, HMENU popup, bool topLevel);
