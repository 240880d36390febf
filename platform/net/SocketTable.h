#pragma once
// The socket table behind the WinSock calls: handles to shared socket records, the calling
// thread's last error and the count of WSAStartup calls. Any thread.
#include <atomic>
#include <memory>

#include "platform/net/PosixNet.h"
#include "platform/net/WinSock.h"

namespace winsock {

bool Started();  // WSAStartup was called more often than WSACleanup
void CountStartup();
int CountCleanup();  // the count before this cleanup, or 0 when there was none
int Fail(int code);  // sets the last error; SOCKET_ERROR
int LastError();

// One socket of the table. The descriptor closes when the last holder lets go: the table, a call
// in progress, or the notification watcher.
struct Sock {
  int fd = -1;
  SOCKET handle = INVALID_SOCKET;
  bool stream = true;
  std::atomic<bool> closed{false};
  std::atomic<int> busy{0};  // calls in progress; counted under the table lock
  std::atomic<bool> nonBlocking{false};
  std::atomic<DWORD> sendTimeout{0}, recvTimeout{0};  // as set: the kernel rounds them
  // Notifications, under the watcher's lock.
  HWND hwnd = nullptr;
  UINT msg = 0;
  std::atomic<uint32_t> mask{0};  // written under the watcher's lock
  uint32_t enabled = 0;           // events that may be posted now
  bool connecting = false;
  // Only a connected or listening socket is watched: an unconnected one polls as hung up.
  std::atomic<bool> connected{false}, listening{false};
  bool ended = false;  // FD_CLOSE posted or the socket failed: nothing more to watch
  ~Sock() { posixnet::Close(fd); }
};
using SockPtr = std::shared_ptr<Sock>;

SOCKET Register(int fd, bool stream, bool connected = false);
// Takes the socket out of the table (null when it is not there) and wakes a call blocked on it.
SockPtr Unregister(SOCKET h);

// A call in progress on one socket.
class Use {
 public:
  explicit Use(SOCKET h);
  ~Use();
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  explicit operator bool() const { return s_ != nullptr; }
  Sock* operator->() const { return s_.get(); }
  const SockPtr& Ptr() const { return s_; }
  int Refuse() const { return Fail(error_); }
  // A failed call's result: a close from another thread turns it into WSAEINTR.
  int Failed(int negativeCode) const { return Fail(s_->closed ? WSAEINTR : -negativeCode); }

 private:
  SockPtr s_;
  int error_ = 0;
};

}  // namespace winsock
