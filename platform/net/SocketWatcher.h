#pragma once
// The notification watcher of the asynchronous-select calls: one thread that polls every socket
// with notifications and posts their events to the windows. Any thread may call it.
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/SocketTable.h"

namespace winsock {

class Watcher {
 public:
  ~Watcher() { Stop(); }

  void Set(const SockPtr& s, HWND hwnd, UINT msg, uint32_t mask);
  // Re-enables events after the call that asks for them again; nothing to do without notifications.
  void Enable(const SockPtr& s, uint32_t events, bool connecting = false);
  // A non-blocking connect that ended at once (loopback can refuse or accept inside the call):
  // reported as Windows does, by FD_CONNECT with its error.
  void ConnectEnded(const SockPtr& s, int err);
  void Forget(const SockPtr& s) { Set(s, nullptr, 0, 0); }
  void Stop();

 private:
  struct Post {
    HWND hwnd;
    UINT msg;
    SOCKET handle;
    WORD event;
    WORD error;
  };

  void Launch();
  void Wake();
  static uint32_t Wanted(const Sock& s);
  // What one socket's readiness means, under the lock; appends the messages to post.
  void Translate(Sock& s, unsigned got, std::vector<Post>& out);
  void Loop();

  std::mutex m_;
  std::vector<SockPtr> socks_;
  std::thread thread_;
  int wake_ = -1;
  bool stop_ = false;
};

Watcher& TheWatcher();

}  // namespace winsock
