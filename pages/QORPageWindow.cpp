/*
 * Places a page's child windows, finds their face files and hands their page keys to the parent. A
 * window first turns its page rectangle into metrics with PercentMetrics and then passes them to
 * Attach, the order PlaceOnView keeps. Attach and Detach act only on a QORLayoutWindow and leave
 * any other parent alone.
 */
#include "pages/QORPageWindow.h"

#include <strings.h>

#include "pages/PageMessages.h"
#include "pages/QORLayoutWindow.h"
#include "pages/TButtonStyles.h"
#include "platform/window/Cursor.h"
#include "resources/ResourceIds.h"
#include "shell/tav32App.h"

namespace QORPageWindow {

QORLayoutMetrics PercentMetrics(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rightOffset) {
  auto pct = [](int64_t v, double total) { return float(double(v) / total * 100.0); };
  QORLayoutMetrics m;
  m.X.PercentOf(lmLeft, nullptr, lmRight, pct(int64_t(x) + 2, 1268));
  m.Y.PercentOf(lmTop, nullptr, lmBottom, pct(int64_t(y) + 2, 1014));
  // Width and Height hold the right and bottom edges, not sizes: x = 0, width = 647 and
  // rightOffset = -13 give 634 / 1268 = 50 percent of the parent's right edge.
  m.Width.PercentOf(lmRight, nullptr, lmRight, pct(int64_t(x) + width + rightOffset, 1268));
  m.Height.PercentOf(lmBottom, nullptr, lmBottom, pct(int64_t(y) + height + 2, 1014));
  return m;
}

bool Attach(TWindow& window, TWindow* layout, const QORLayoutMetrics& metrics) {
  // A null layout gives a null cast too, so it also ends in false.
  auto* l = dynamic_cast<QORLayoutWindow*>(layout);
  if (!l) return false;
  l->SetChildLayoutMetrics(window, metrics);
  l->Layout();
  return true;
}

void Detach(TWindow& window, TWindow* layout) {
  if (auto* l = dynamic_cast<QORLayoutWindow*>(layout)) l->RemoveChildLayoutMetrics(window);
}

void ApplyCursorStyle(TWindow& window, int16_t cursorStyle) {
  switch (cursorStyle) {
    case CursorArrow:
      window.SetCursor(nullptr, IDC_ARROW);
      break;
    case CursorCross:
      window.SetCursor(nullptr, IDC_CROSS);
      break;
    case CursorHandPoint:
      window.SetCursor(nullptr, IDC_HANDPOINT);
      break;
    case CursorHandFlat:
      window.SetCursor(nullptr, IDC_HANDFLAT);
      break;
    default:
      break;
  }
}

std::string FacePath(tav32App* app, const char* name) {
  if (!name || !*name || strcasecmp(name, "<none>") == 0) return std::string();
  char dir[MAX_PATH] = {};
  std::string path = app && app->RegReadString("BTNDir", "Directories", dir, sizeof dir)
                         ? std::string(dir)
                         : (app ? app->ProgramDirectory : GetProgramDirectory());
  // No separator is inserted, so the directory must already end in one.
  path += name;
  return path.size() < size_t(MAX_PATH) ? path : std::string();
}

tav32App* App() {
  return dynamic_cast<tav32App*>(GetApplicationObject());
}

bool PassPageKey(TWindow& window, UINT key) {
  // VK_PRIOR, VK_NEXT, VK_END and VK_HOME are the consecutive codes 0x21 to 0x24, so one range
  // test covers them.
  if (key < VK_PRIOR || key > VK_HOME || !window.GetParent()) return false;
  ::PostMessage(window.GetParent()->GetHandle(), WM_PAGELINK, key, 0);
  return true;
}

}  // namespace QORPageWindow
