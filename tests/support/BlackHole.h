#pragma once
// A port on 127.0.0.1 where a connect hangs: a listener that never accepts and whose accept queue
// is already full, so the kernel drops further connection requests. For tests of a call blocked
// in connect. Everything is closed when the object goes.
#include <cstdint>
#include <string>
#include <vector>

class BlackHole {
 public:
  BlackHole();
  ~BlackHole();
  BlackHole(const BlackHole&) = delete;
  BlackHole& operator=(const BlackHole&) = delete;

  uint16_t Port() const { return port_; }
  std::string Service() const { return std::to_string(port_); }
  bool Ready() const { return ready_; }  // a further connect was seen to hang

 private:
  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::vector<int> fillers_;
  bool ready_ = false;
};
