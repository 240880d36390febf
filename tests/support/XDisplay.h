#pragma once
// Tests of the real program on a real X display: an Xvfb server of the test's own (a display
// number no other server uses), and polling without a message loop.
#include <functional>
#include <memory>
#include <string>

class TProgramRun;

bool PathExists(const std::string& path);
// Polls every 50 ms until pred holds or the time is over; pred's last answer.
bool PollUntil(const std::function<bool()>& pred, int timeoutMs);

class TXDisplay {
 public:
  // A 1280 x 1024 x 24 screen; a free display number is searched from one derived from seed.
  explicit TXDisplay(int seed);
  ~TXDisplay();  // ends the server
  bool IsUp() const { return up_; }
  const std::string& Name() const { return name_; }  // ":N"
  std::string Output() const;

 private:
  std::string name_;
  std::unique_ptr<TProgramRun> server_;
  bool up_ = false;
};
