#pragma once
// TEMPORARY stand-in for the Tools menu until it lands: loads nothing, configures nothing.
// Its members are out of line, so that the real TToolsMenu clashes at link time until this goes.
#include <string>

class kvMMIApp;

class TToolsMenu {
 public:
  explicit TToolsMenu(kvMMIApp* app);
  bool LoadTools();
  bool ReloadTools();
  bool Configure();
  // Tools commands (38000..38020): no tool exists, so nothing runs, every id is allowed, no hint.
  bool RunTool(unsigned id);
  bool IsToolAllowed(unsigned id);
  std::string GetHint(unsigned id);

 private:
  [[maybe_unused]] kvMMIApp* app_;
};
