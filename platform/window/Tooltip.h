#pragma once
// The tool-tip window of a frame: texts shown when the mouse rests on the windows registered with it.
#include <map>
#include <string>

#include "platform/window/Window.h"

class TTooltip : public TWindow {
 public:
  explicit TTooltip(TWindow* parent, bool alwaysTip = true);
  // A tip for the whole of the window; replaces an earlier one.
  bool AddTool(HWND window, const char* text);
  void DeleteTool(HWND window);
  std::string GetToolText(HWND window) const;
  int GetToolCount() const { return int(tools_.size()); }
  void Activate(bool active = true);

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

 private:
  void Apply(HWND window, const std::string& text) const;
  std::map<HWND, std::string> tools_;
  bool active_ = true;
};
