/*
 * Keeps the tip texts by window handle and copies them to the windows' Qt widgets, which do the
 * showing. The table holds the texts even while tips are switched off, so Activate can put them
 * back.
 */
#include "platform/window/Tooltip.h"

#include <QWidget>

#include "platform/window/WindowImpl.h"

TTooltip::TTooltip(TWindow* parent, bool) : TWindow(parent) {
  Attr.Style = WS_CHILD;
}

QWidget* TTooltip::CreateWidget(QWidget* parentWidget) {
  auto* w = new QWidget(parentWidget);
  // Kept hidden, as this window draws no tips itself.
  w->hide();
  return w;
}

void TTooltip::Apply(HWND window, const std::string& text) const {
  TWindow* w = GetWindowPtr(window);
  if (QWidget* widget = w ? w->GetWidget() : nullptr)
    widget->setToolTip(active_ ? PlainTextForQt(FromBytes(text)) : QString());
}

bool TTooltip::AddTool(HWND window, const char* text) {
  if (!IsWindow(window)) return false;
  tools_[window] = text ? text : "";
  Apply(window, tools_[window]);
  return true;
}

void TTooltip::DeleteTool(HWND window) {
  // A window without an entry is left alone, so a tip set by other means survives.
  if (tools_.erase(window)) Apply(window, {});
}

std::string TTooltip::GetToolText(HWND window) const {
  auto it = tools_.find(window);
  return it == tools_.end() ? std::string() : it->second;
}

void TTooltip::Activate(bool active) {
  active_ = active;
  for (auto it = tools_.begin(); it != tools_.end();) {
    // Entries of destroyed windows are dropped here.
    if (!IsWindow(it->first)) {
      it = tools_.erase(it);
      continue;
    }
    Apply(it->first, it->second);
    ++it;
  }
}
