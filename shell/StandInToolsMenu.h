#pragma once
// TEMPORARY stand-in for the Tools menu until it lands: loads nothing, configures nothing.
// Its members are out of line, so that the real TToolsMenu clashes at link time until this goes.
class kvMMIApp;

class TToolsMenu {
 public:
  explicit TToolsMenu(kvMMIApp* app);
  bool LoadTools();
  bool ReloadTools();
  bool Configure();

 private:
  [[maybe_unused]] kvMMIApp* app_;
};
