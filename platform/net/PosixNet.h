#pragma once
// The POSIX side of the WinSock layer, kept apart because the Windows names and the POSIX names
// of the socket calls and options collide. Plain types only; addresses and ports in network
// order. Every call returns 0 or more on success, or minus a WinSock error number.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace posixnet {

enum class Option {
  KeepAlive,
  OobInline,
  NoDelay,
  ReuseAddr,
  Broadcast,
  DontRoute,
  Debug,
  SendBuffer,
  RecvBuffer,
  SendTimeout,  // milliseconds, 0 = none
  RecvTimeout,
  Error,  // read only: pending error as a WinSock number
  Type,   // read only: 1 stream, 2 datagram
  AcceptConn,
};

int Socket(bool stream);
void Close(int fd);
int Shutdown(int fd, int how);  // 0 receive, 1 send, 2 both
// Connects; when not non-blocking, waits until the connect completes or the socket is shut down.
int Connect(int fd, uint32_t addr, uint16_t port, bool nonBlocking);
int Bind(int fd, uint32_t addr, uint16_t port);
int Listen(int fd, int backlog);
int Accept(int fd, uint32_t* addr, uint16_t* port, bool nonBlocking);
// A time-out of a blocking socket is WSAETIMEDOUT, "no data yet" of a non-blocking one WSAEWOULDBLOCK.
int Send(int fd, const void* data, int len, bool oob, bool nonBlocking);
int Recv(int fd, void* buf, int len, bool oob, bool peek, bool nonBlocking);
int SendTo(int fd, const void* data, int len, uint32_t addr, uint16_t port, bool nonBlocking);
int RecvFrom(int fd, void* buf, int len, uint32_t* addr, uint16_t* port, bool nonBlocking);
int SetOption(int fd, Option option, int value);
int GetOption(int fd, Option option, int* value);
int SetLinger(int fd, bool on, int seconds);
int GetLinger(int fd, bool* on, int* seconds);
int SetNonBlocking(int fd, bool on);
int BytesAvailable(int fd);
int AtOobMark(int fd);  // 1 when no urgent data is pending
int PeerName(int fd, uint32_t* addr, uint16_t* port);
int SockName(int fd, uint32_t* addr, uint16_t* port);

// Look-ups (IPv4); these may block on the network (host names) or read local databases.
int LookUpHost(const char* name, std::vector<uint32_t>* addrs, std::string* official);
int LookUpAddress(uint32_t addr, std::string* name);
int LookUpService(const char* name, const char* proto, uint16_t* port, std::string* official,
                  std::string* protoName);
int LookUpServicePort(uint16_t port, const char* proto, std::string* name, std::string* protoName);
int LookUpProtocol(const char* name, int* number, std::string* official);
int LookUpProtocolNumber(int number, std::string* name);
int HostName(char* buf, size_t len);
bool ParseAddress(const char* text, uint32_t* addr);  // inet_aton's forms
bool ParseDotted(const char* text, uint32_t* addr);   // exactly a.b.c.d
void FormatAddress(uint32_t addr, char* buf, size_t len);

// Readiness of several descriptors at once, for the notification watcher.
enum : unsigned { kReadable = 1, kWritable = 2, kUrgent = 4, kHangUp = 8, kFailed = 16, kPeerClosed = 32 };
struct PollItem {
  int fd;
  unsigned want;
  unsigned got;
};
int Poll(PollItem* items, size_t count, int timeoutMs);  // number ready, 0 on time-out

// A descriptor that becomes readable when signalled, to wake a Poll.
int WakeCreate();
void WakeSignal(int fd);
void WakeClear(int fd);

}  // namespace posixnet
