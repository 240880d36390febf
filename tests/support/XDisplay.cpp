#include "support/XDisplay.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

bool Poll(const std::function<bool()>& pred, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    usleep(50 * 1000);
  }
  return pred();
}

bool TXDisplay::Available() {
  return Exists("/usr/bin/Xvfb") && Exists("/usr/bin/import") && Exists("/usr/bin/convert");
}

TXDisplay::TXDisplay() {
  int number = 200 + int(getpid() % 500);
  while (Exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         Exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  name_ = ":" + std::to_string(number);
  xvfb_ = std::make_unique<TProgramRun>(
      std::vector<std::string>{},
      std::vector<std::string>{name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "/usr/bin/Xvfb");
  ready_ = Poll([&] { return Exists("/tmp/.X11-unix/X" + std::to_string(number)); }, 30000);
}

TXDisplay::~TXDisplay() {
  if (!xvfb_) return;
  xvfb_->Signal(SIGTERM);
  xvfb_->Wait(30000);
}

std::string TXDisplay::Pixel(const std::string& shot, int x, int y) const {
  {
    TProgramRun grab({"DISPLAY=" + name_}, {"-window", "root", shot}, "/usr/bin/import");
    if (grab.Wait(30000) != 0) return "no screenshot";
  }
  TProgramRun read(
      {}, {shot, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"},
      "/usr/bin/convert");
  read.Wait(30000);
  return read.Output();
}
