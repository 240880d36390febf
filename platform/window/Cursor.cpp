/*
 * Builds each cursor once, on its first LoadCursor, and hands out pointers into the map that holds
 * it. SetCursor remembers the handle in g_current and shows it as Qt's override cursor for the
 * application.
 */
#include "platform/window/Cursor.h"

#include <QApplication>
#include <QCursor>
#include <map>

#include "platform/services/ResourceImages.h"

struct HCURSOR__ {
  int id;
  QCursor cursor;
};

namespace {

// A std::map does not move its entries when others are added, and nothing is erased here, so a
// handle stays valid.
std::map<int, HCURSOR__>& Loaded() {
  static std::map<int, HCURSOR__> loaded;
  return loaded;
}
HCURSOR g_current = nullptr;

bool Standard(int id, QCursor* c) {
  switch (id) {
    case IDC_ARROW:
      *c = QCursor(Qt::ArrowCursor);
      return true;
    case IDC_IBEAM:
      *c = QCursor(Qt::IBeamCursor);
      return true;
    case IDC_WAIT:
      *c = QCursor(Qt::WaitCursor);
      return true;
    case IDC_CROSS:
      *c = QCursor(Qt::CrossCursor);
      return true;
    case IDC_SIZENWSE:
      *c = QCursor(Qt::SizeFDiagCursor);
      return true;
    case IDC_SIZENESW:
      *c = QCursor(Qt::SizeBDiagCursor);
      return true;
    case IDC_SIZEWE:
      *c = QCursor(Qt::SizeHorCursor);
      return true;
    case IDC_SIZENS:
      *c = QCursor(Qt::SizeVerCursor);
      return true;
    case IDC_SIZEALL:
      *c = QCursor(Qt::SizeAllCursor);
      return true;
    case IDC_NO:
      *c = QCursor(Qt::ForbiddenCursor);
      return true;
    case IDC_HAND:
      *c = QCursor(Qt::PointingHandCursor);
      return true;
    default:
      return false;
  }
}

}  // namespace

HCURSOR LoadCursor(int id) {
  auto it = Loaded().find(id);
  if (it != Loaded().end()) return &it->second;
  QCursor c;
  if (!qApp) return nullptr;  // a cursor is a Qt image: none before the application exists
  // Standard ids win over resources. A failure is not stored, so a later call tries again.
  if (!Standard(id, &c) && !LoadCursorImage(id, &c)) return nullptr;
  return &Loaded().emplace(id, HCURSOR__{id, c}).first->second;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = g_current;
  // Recorded even without an application; only the display is skipped then.
  g_current = cursor;
  if (!qApp) return previous;
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  // Qt stacks override cursors, so the loop above empties the stack first. Null and the arrow add
  // none, which lets each widget's own cursor show.
  if (cursor && cursor->id != IDC_ARROW) QApplication::setOverrideCursor(cursor->cursor);
  return previous;
}

HCURSOR GetCursor() {
  return g_current;
}

QCursor CursorOf(HCURSOR cursor) {
  return cursor ? cursor->cursor : QCursor(Qt::ArrowCursor);
}

int GetCursorId(HCURSOR cursor) {
  return cursor ? cursor->id : 0;
}
