#pragma once
// A real X display for the real program's tests: Xvfb on a display number nobody uses, started and
// stopped with the object, and screen pixels read back through ImageMagick's screenshots.
#include <functional>
#include <memory>
#include <string>

#include "support/ProgramRun.h"

class TXDisplay {
 public:
  TXDisplay();  // waits (bounded) for the server to come up
  ~TXDisplay();
  TXDisplay(const TXDisplay&) = delete;
  TXDisplay& operator=(const TXDisplay&) = delete;

  // Xvfb and ImageMagick's import are installed (scripts/deps.sh installs them).
  static bool Available();
  bool Ready() const { return ready_; }
  const std::string& Name() const { return name_; }  // ":N"
  std::string ServerOutput() const { return xvfb_ ? xvfb_->Output() : std::string(); }
  // A screenshot of the whole screen into shot, then the pixel's colour as "srgb(r,g,b)".
  std::string Pixel(const std::string& shot, int x, int y) const;

 private:
  std::string name_;
  std::unique_ptr<TProgramRun> xvfb_;
  bool ready_ = false;
};

// Polls without a message loop (for tests with no application of their own).
bool Poll(const std::function<bool()>& pred, int timeoutMs);
