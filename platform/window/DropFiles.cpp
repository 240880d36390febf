/*
 * Turns a Qt drop of local files into a WM_DROPFILES message. TranslateFileDrop collects the
 * names, MakeDrop stores them behind a handle, and the handle travels in wParam to the receiver,
 * who reads it and must end with DragFinish.
 */
#include "platform/window/DropFiles.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <set>

#include "platform/window/Window.h"

struct HDROP__ {
  std::vector<std::string> files;
  POINT point;
};

namespace {
// The handles made and not yet finished. Calls look a handle up here before following it, so null
// or a finished one is refused.
std::set<HDROP>& Live() {
  static std::set<HDROP> live;
  return live;
}
}  // namespace

HDROP MakeDrop(const std::vector<std::string>& files, POINT point) {
  HDROP d = new HDROP__{files, point};
  Live().insert(d);
  return d;
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT capacity) {
  if (!Live().count(drop)) return 0;
  // Must come before the range check, which would reject this index.
  if (index == 0xFFFFFFFFu) return UINT(drop->files.size());
  if (index >= drop->files.size()) return 0;
  const std::string& name = drop->files[index];
  if (!buffer) return UINT(name.size());
  // Keeps capacity - 1 below from wrapping round to a huge number.
  if (capacity == 0) return 0;
  // A capacity of 5 and the name "abcdef" give "abcd", a terminator and the result 4.
  size_t n = std::min(name.size(), size_t(capacity - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return UINT(n);
}

bool DragQueryPoint(HDROP drop, POINT* point) {
  if (!Live().count(drop) || !point) return false;
  *point = drop->point;
  return true;
}

void DragFinish(HDROP drop) {
  // Only the call that removes the handle deletes it; a repeated call does nothing.
  if (Live().erase(drop)) delete drop;
}

namespace {
std::vector<std::string> LocalFiles(const QMimeData* mime) {
  std::vector<std::string> files;
  if (!mime) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  return files;
}
}  // namespace

bool TranslateFileDrop(HWND hwnd, QWidget*, QEvent* e) {
  switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Qt's drag enter and drag move events derive from QDropEvent, so one cast serves both.
      auto* de = static_cast<QDropEvent*>(e);
      if (LocalFiles(de->mimeData()).empty()) return false;
      // Copy, not move: the source must not remove its files afterwards.
      de->setDropAction(Qt::CopyAction);
      de->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* de = static_cast<QDropEvent*>(e);
      std::vector<std::string> files = LocalFiles(de->mimeData());
      if (files.empty()) return false;
      QPoint p = de->position().toPoint();
      HDROP drop = MakeDrop(files, POINT{p.x(), p.y()});
      // Once posted, the handle belongs to the receiver. If posting fails nobody will get it, so
      // it is freed here.
      if (!PostMessage(hwnd, WM_DROPFILES, WPARAM(reinterpret_cast<uintptr_t>(drop)), 0)) DragFinish(drop);
      de->setDropAction(Qt::CopyAction);
      de->accept();
      return true;
    }
    default:
      return false;
  }
}

// Sends a drag enter and, if that is accepted, a drop at the widget's centre. sendEvent returns
// after delivery, so the data can live on the stack, but WM_DROPFILES is only posted by then.
bool DropFilesOnWindow(HWND hwnd, const std::vector<std::string>& files) {
  TWindow* w = GetWindowPtr(hwnd);
  QWidget* widget = w ? w->GetWidget() : nullptr;
  if (!widget) return false;
  QList<QUrl> urls;
  for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
  QMimeData mime;
  mime.setUrls(urls);
  QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}
