#pragma once
// The operator-interface application: the framework's application with the blink phase, the blink
// timer and the Tools menu.
#include <atomic>
#include <cstdint>

#include "platform/window/Application.h"

class Flasher;
class TToolsMenu;
class QORSecurityManager;

class kvMMIApp : public TApplication {
 public:
  explicit kvMMIApp(const char* name);
  ~kvMMIApp() override;  // deletes the Tools menu and the blink timer

  // The blink phase: flipped on the user-interface thread, read by refresh threads while they draw.
  virtual void ToggleFlash();
  virtual uint8_t GetFlash();

  bool LoadToolsMenu();
  bool ReloadToolsMenu();
  bool ConfigureToolsMenu();
  TToolsMenu* GetToolsMenu() const { return ToolsMenu; }

  QORSecurityManager* SecurityManager = nullptr;  // the role selector; a child of the toolbar, not owned

 protected:
  void FlipFlash() { Flash = Flash == 1 ? 0 : 1; }

  std::atomic<uint8_t> Flash{0};
  Flasher* BlinkTimer = nullptr;
  TToolsMenu* ToolsMenu = nullptr;
};
