#pragma once
// One WinSock socket with its notification window and message. The first instance starts the
// library and the last one cleans it up. The connect hooks let the protocol clients set options
// just before and act just after a connect.
//
// The worker that owns the object connects and talks through it; another thread may close it
// (CloseSocket, Close) or retire it (Cancel) at any time: a call of the worker blocked in a name
// look-up, a connect, a send or a receive then ends at once with an error.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/base/Threads.h"
#include "platform/net/WinSock.h"

class kvTWinsock {
 public:
  kvTWinsock(HWND window, UINT message, WORD version);
  virtual ~kvTWinsock();  // clients are deleted through base pointers
  kvTWinsock(const kvTWinsock&) = delete;
  kvTWinsock& operator=(const kvTWinsock&) = delete;

  // Called after the socket is created and before it connects; -1 aborts the connect.
  virtual int32_t PreConnect() { return 1; }
  // Called after a successful connect; -1 aborts.
  virtual int32_t PostConnect() { return 1; }

  // Resolves host and service, creates the socket and connects it: 0, or -1 (WSAGetLastError
  // tells why). A failure after the socket was created leaves it open; the caller closes it.
  int32_t Connect(const char* host, const char* service, const char* protocol);
  // Binds a socket of the protocol to the any-address at the service's port and, for a stream
  // socket, listens: 0 or -1.
  int32_t Listen(const char* service, const char* protocol, int backlog);

  // Abortive close (linger on, 0 s: unsent data is dropped and the peer sees a reset). Returns
  // closesocket's result, or 0 when there was no socket.
  int Close();
  // Plain close; nothing to do without a socket.
  void CloseSocket();
  // Closes the socket and refuses every later Connect (WSAEINTR): for an owner that is stopping
  // for good, so that no new connection can start after it.
  void Cancel();
  bool IsCancelled() const;

  int AsyncSelect(int32_t eventMask);  // 0 cancels the notifications
  int IoctlSocket(int32_t command, uint32_t* argument) { return ::ioctlsocket(Socket(), command, argument); }
  int Send(const char* data, int length, int flags = 0) { return ::send(Socket(), data, length, flags); }
  int Recv(char* buffer, int size, int flags = 0) { return ::recv(Socket(), buffer, size, flags); }
  int SetSockOpt(int level, int option, const char* value, int length) {
    return ::setsockopt(Socket(), level, option, value, length);
  }
  int GetSockOpt(int level, int option, char* value, int* length) {
    return ::getsockopt(Socket(), level, option, value, length);
  }
  SOCKET Accept(sockaddr* address, int* length) { return ::accept(Socket(), address, length); }
  int Bind(const sockaddr* address, int length) { return ::bind(Socket(), address, length); }
  int Connect(const sockaddr* address, int length) { return ::connect(Socket(), address, length); }
  int Listen(int backlog) { return ::listen(Socket(), backlog); }
  int GetPeerName(sockaddr* address, int* length) { return ::getpeername(Socket(), address, length); }
  int GetSockName(sockaddr* address, int* length) { return ::getsockname(Socket(), address, length); }
  int RecvFrom(char* buffer, int size, int flags, sockaddr* from, int* length) {
    return ::recvfrom(Socket(), buffer, size, flags, from, length);
  }
  int SendTo(const char* data, int length, int flags, const sockaddr* to, int toLength) {
    return ::sendto(Socket(), data, length, flags, to, toLength);
  }
  int Shutdown(int how) { return ::shutdown(Socket(), how); }

  // Sends in pieces of at most 1024 bytes: the count sent, or the first result of 0 or less.
  int SendAll(const char* data, int length);

  SOCKET Socket() const { return socket_.load(); }
  void SetSocket(SOCKET s) { socket_.store(s); }
  int32_t SocketType() const { return socketType_; }
  int32_t StartupError() const { return startupError_; }
  const sockaddr_in& PeerAddress() const { return peer_; }
  HWND Window() const { return window_; }
  UINT Message() const { return message_; }

  // The dotted address of the local host's first address, or null.
  static const char* GetLocalAddress();
  // A short English text for a WinSock error number.
  static const char* ErrorText(int code);

 private:
  // Replaces the socket under the lock and bumps the epoch, so that a Connect in progress
  // notices; returns the socket that was there.
  SOCKET TakeSocket();
  int32_t ResolvePort(const char* service, const char* protocol, uint16_t* port);

  // Results of the last look-ups, in the calling thread's records (valid until its next look-up).
  hostent* hostEntry_ = nullptr;
  servent* serviceEntry_ = nullptr;
  protoent* protocolEntry_ = nullptr;
  sockaddr_in peer_{};
  int32_t socketType_ = 0;
  int32_t startupError_ = 0;
  std::atomic<SOCKET> socket_{INVALID_SOCKET};
  HWND window_ = nullptr;
  UINT message_ = 0;
  bool counted_ = false;

  mutable std::mutex m_;
  uint32_t epoch_ = 0;  // under m_: bumped by every close
  bool cancelled_ = false;
  TEventSemaphore interrupt_{true, false};  // ends a look-up in progress
};
