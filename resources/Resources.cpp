/*
 * Runs the five resource installers once per process; concurrent callers wait until they finish.
 */
#include "resources/Resources.h"

#include <mutex>

void InstallResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    InstallMenuResources();
    InstallStringResources();
    InstallGlyphResources();
    InstallIconResources();
    InstallSplashResource();
  });
}
