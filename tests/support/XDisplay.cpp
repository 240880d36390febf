/*
 * Starts an Xvfb process on a display number with neither a socket nor a lock file in /tmp, and
 * takes the appearance of its socket within 30 seconds as the sign that it is up.
 */
#include "support/XDisplay.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "support/ProgramRun.h"

bool PathExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

bool PollUntil(const std::function<bool()>& pred, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    usleep(50 * 1000);
  }
  // One more try after the deadline, so pred is asked at least once even with a timeout of 0.
  return pred();
}

TXDisplay::TXDisplay(int seed) {
  // Process 1234 with seed 1 starts at 200 + 1235 % 500 = 435.
  int number = 200 + int((getpid() + seed) % 500);
  while (PathExists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         PathExists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  name_ = ":" + std::to_string(number);
  server_ = std::make_unique<TProgramRun>(
      std::vector<std::string>{},
      std::vector<std::string>{name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, "/usr/bin/Xvfb");
  up_ = PollUntil([&] { return PathExists("/tmp/.X11-unix/X" + std::to_string(number)); }, 30000);
}

TXDisplay::~TXDisplay() {
  server_->Signal(SIGTERM);
  server_->Wait(30000);
}

std::string TXDisplay::Output() const {
  return server_->Output();
}
