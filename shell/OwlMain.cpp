/*
 * Checks the platform once, then runs a new application object on each pass of a loop. A zero
 * status leaves the answer at IDNO and ends the program; a non-zero status or an exception puts
 * the restart question, and only IDYES starts another pass. The value returned is that of the last
 * run: its status, or -1 after an exception.
 */
#include "shell/OwlMain.h"

#include <cstdio>
#include <memory>

#include "platform/base/SystemInfo.h"
#include "platform/window/MessageBox.h"
#include "shell/tav32App.h"

namespace {

constexpr const char* kRestartCaption = "Abnormal Termination of Tavrel";
constexpr const char* kRestartQuestion = "Do you want to restart?";

bool PlatformSupported() {
  OSVERSIONINFO info;
  if (!GetVersionEx(&info)) return false;
  return info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS || info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

int AskRestart(const char* line) {
  return HandleGlobalException(line, kRestartCaption, kRestartQuestion);
}

}  // namespace

int OwlMain(int, char*[]) {
  if (!PlatformSupported()) {
    MessageBox(nullptr, "This Application requires Windows 95 or NT", "Tavrel", MB_OK);
    return 0;
  }
  for (;;) {
    int answer = IDNO;
    int result = 0;
    // Declared outside the try block, so the application still exists while a handler asks its
    // question; it is empty if the constructor threw.
    std::unique_ptr<tav32App> app;
    try {
      app = std::make_unique<tav32App>();
      int status = app->Run();
      result = status;
      if (status != 0) {
        char line[64];
        std::snprintf(line, sizeof line, "%s status : %i", "Tavrel", status);
        answer = AskRestart(line);
      }
    } catch (const TXBase& e) {
      answer = AskRestart(e.why().c_str());
      result = -1;
    } catch (...) {
      answer = AskRestart("Unknown Exception");
      result = -1;
    }
    // The old application is destroyed before the next pass can build another, so two never
    // overlap.
    app.reset();
    if (answer != IDYES) return result;
  }
}
