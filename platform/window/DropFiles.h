#pragma once
// Files dropped on a window: WM_DROPFILES carries an HDROP in wParam, read with DragQueryFile and
// released with DragFinish. Windows that accept files (DragAcceptFiles) get the message when files
// from a file manager are dropped on them. User-interface thread.
#include <string>
#include <vector>

#include "platform/base/WinTypes.h"

struct HDROP__;
using HDROP = HDROP__*;

// index 0xFFFFFFFF: the number of files. Otherwise the name's length without terminator; with a
// buffer, copies at most capacity - 1 characters and a terminator. 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT capacity);
// Where the files were dropped, in the window's client coordinates; true when inside its client.
bool DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// The framework's wrapper of a drop handle, as a WM_DROPFILES handler gets it.
class TDropInfo {
 public:
  explicit TDropInfo(HDROP drop) : drop_(drop) {}
  operator HDROP() const { return drop_; }
  UINT DragQueryFileCount() const { return ::DragQueryFile(drop_, 0xFFFFFFFFu, nullptr, 0); }
  UINT DragQueryFileNameLen(UINT index) const { return ::DragQueryFile(drop_, index, nullptr, 0); }
  UINT DragQueryFile(UINT index, char* name, UINT capacity) const {
    return ::DragQueryFile(drop_, index, name, capacity);
  }
  bool DragQueryPoint(POINT& point) const { return ::DragQueryPoint(drop_, &point); }
  void DragFinish() { ::DragFinish(drop_); }

 private:
  HDROP drop_;
};

// A drop of these files at the point (the layer's own use, and tests).
HDROP MakeDrop(const std::vector<std::string>& files, POINT point);
// Layer internals: a drag or drop event on the widget of a window that accepts files. Accepts drags
// of local files and posts WM_DROPFILES for a drop; true when the event was one of those.
class QEvent;
class QWidget;
bool TranslateFileDrop(HWND hwnd, QWidget* widget, QEvent* event);

// Tests: drops local files on a window the way the desktop does (a real drop event on its widget).
bool DropFilesOnWindow(HWND hwnd, const std::vector<std::string>& files);
