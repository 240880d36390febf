/*
 * Implements the WinSock calls over the POSIX layer and the socket table. A call on an existing
 * handle pins its record with a Use, checks its arguments, runs the matching posixnet function and
 * stores a failure as the thread's last error; closesocket takes the record out of the table
 * instead. Calls that use up readiness, such as recv and accept, then have the watcher arm the
 * event again. WSAStartup has to come first, as handles are refused with WSANOTINITIALISED until
 * then.
 */
#include "platform/net/WinSock.h"

#include <cstring>
#include <optional>

#include "platform/net/SocketTable.h"
#include "platform/net/SocketWatcher.h"

using winsock::Fail;
using winsock::SockPtr;
using winsock::TheWatcher;
using winsock::Use;

namespace {

struct Peer {
  uint32_t addr;
  uint16_t port;
};

// Gives nothing for a null or short address, which the callers report as WSAEFAULT. Address and
// port stay in network order throughout.
std::optional<Peer> ToAddr(const sockaddr* name, int namelen) {
  if (!name || namelen < int(sizeof(sockaddr_in))) return std::nullopt;
  sockaddr_in sa;
  std::memcpy(&sa, name, sizeof sa);
  return Peer{sa.sin_addr.s_addr, sa.sin_port};
}

int FromAddr(uint32_t addr, uint16_t port, sockaddr* name, int* namelen) {
  if (!name || !namelen || *namelen < int(sizeof(sockaddr_in))) return Fail(WSAEFAULT);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = port;
  sa.sin_addr.s_addr = addr;
  std::memcpy(name, &sa, sizeof sa);
  *namelen = sizeof sa;
  return 0;
}

}  // namespace

// Errors are the return value itself and don't touch the last error; a refused call isn't counted,
// so it needs no WSACleanup.
int WSAStartup(WORD versionRequested, WSADATA* data) {
  if (!data) return WSAEFAULT;
  // The low byte is the major version: 0x0101 gives 1 and passes, and so does 0x0002 with 2,
  // though the answer is 1.1 either way.
  if ((versionRequested & 0xFF) < 1) return WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof *data);
  data->wVersion = MAKEWORD(1, 1);
  data->wHighVersion = MAKEWORD(1, 1);
  std::strcpy(data->szDescription, "Tavrel sockets over POSIX");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 1024;
  data->iMaxUdpDg = 65467;
  winsock::CountStartup();
  return 0;
}

int WSACleanup() {
  int n = winsock::CountCleanup();
  if (n == 0) return Fail(WSANOTINITIALISED);
  // After two startups the first cleanup gets 2 and leaves the watcher running; the second gets 1
  // and stops it.
  if (n == 1) TheWatcher().Stop();
  return 0;
}

int WSAGetLastError() {
  return winsock::LastError();
}
void WSASetLastError(int error) {
  Fail(error);
}

SOCKET socket(int af, int type, int protocol) {
  // The comma discards Fail's SOCKET_ERROR, so that the caller gets INVALID_SOCKET with the last
  // error set.
  if (!winsock::Started()) return Fail(WSANOTINITIALISED), INVALID_SOCKET;
  if (af != AF_INET) return Fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return Fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
  // Zero picks the type's own protocol; any other number has to match it, so SOCK_STREAM with
  // IPPROTO_UDP is refused.
  if (protocol != 0 && protocol != (type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP))
    return Fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
  int fd = posixnet::Socket(type == SOCK_STREAM);
  if (fd < 0) return Fail(-fd), INVALID_SOCKET;
  return winsock::Register(fd, type == SOCK_STREAM);
}

int closesocket(SOCKET h) {
  if (!winsock::Started()) return Fail(WSANOTINITIALISED);
  // No Use here: it would raise the busy count itself, and Unregister would then shut the
  // connection down on every close.
  SockPtr s = winsock::Unregister(h);
  if (!s) return Fail(WSAENOTSOCK);
  // The watcher holds its own reference, which would keep the descriptor open after the close.
  TheWatcher().Forget(s);
  return 0;
}

int connect(SOCKET h, const sockaddr* name, int namelen) {
  Use s(h);
  if (!s) return s.Refuse();
  auto peer = ToAddr(name, namelen);
  if (!peer) return Fail(WSAEFAULT);
  if (s->closed) return Fail(WSAEINTR);
  int r = posixnet::Connect(s->fd, peer->addr, peer->port, s->nonBlocking);
  // Marks the socket as connecting, so the watcher polls for the outcome although it isn't
  // connected yet.
  if (r == -WSAEWOULDBLOCK) TheWatcher().Enable(s.Ptr(), FD_CONNECT | FD_WRITE, true);
  if (r != -WSAEWOULDBLOCK && s->mask != 0) {
    // With notifications on, a connect never completes inside the call: the outcome comes as FD_CONNECT.
    TheWatcher().ConnectEnded(s.Ptr(), r < 0 ? -r : 0);
    return Fail(WSAEWOULDBLOCK);
  }
  if (r < 0) return s.Failed(r);
  // A close from another thread can end the wait, so success is believed only while the socket is
  // still in the table.
  if (s->closed) return Fail(WSAEINTR);
  s->connected = true;
  TheWatcher().Enable(s.Ptr(), FD_WRITE);
  return 0;
}

int bind(SOCKET h, const sockaddr* name, int namelen) {
  Use s(h);
  if (!s) return s.Refuse();
  auto local = ToAddr(name, namelen);
  if (!local) return Fail(WSAEFAULT);
  int r = posixnet::Bind(s->fd, local->addr, local->port);
  return r < 0 ? s.Failed(r) : 0;
}

int listen(SOCKET h, int backlog) {
  Use s(h);
  if (!s) return s.Refuse();
  int r = posixnet::Listen(s->fd, backlog);
  if (r < 0) return s.Failed(r);
  // Set before Enable wakes the watcher, which leaves out sockets that are neither connecting,
  // connected nor listening.
  s->listening = true;
  TheWatcher().Enable(s.Ptr(), FD_ACCEPT);
  return 0;
}

SOCKET accept(SOCKET h, sockaddr* addr, int* addrlen) {
  Use s(h);
  if (!s) return s.Refuse(), INVALID_SOCKET;
  // Checked before accepting, because a connection already taken from the queue would be lost if
  // the buffer then proved too small.
  if (addr && (!addrlen || *addrlen < int(sizeof(sockaddr_in)))) return Fail(WSAEFAULT), INVALID_SOCKET;
  uint32_t a = 0;
  uint16_t p = 0;
  int fd = posixnet::Accept(s->fd, &a, &p, s->nonBlocking);
  // Armed again whatever the result, so another waiting connection brings a new FD_ACCEPT.
  TheWatcher().Enable(s.Ptr(), FD_ACCEPT);
  if (fd < 0) return s.Failed(fd), INVALID_SOCKET;
  if (addr) FromAddr(a, p, addr, addrlen);
  // Registered as connected so that it can be watched at once; the listener's notifications don't
  // carry over to it.
  return winsock::Register(fd, true, true);
}

int send(SOCKET h, const char* buf, int len, int flags) {
  Use s(h);
  if (!s) return s.Refuse();
  if (!buf && len > 0) return Fail(WSAEFAULT);
  int r = posixnet::Send(s->fd, buf, len, flags & MSG_OOB, s->nonBlocking);
  // Armed only when the send would have blocked; after a successful one FD_WRITE stays as it was,
  // as the program can simply go on sending.
  if (r == -WSAEWOULDBLOCK) TheWatcher().Enable(s.Ptr(), FD_WRITE);
  return r < 0 ? s.Failed(r) : r;
}

int recv(SOCKET h, char* buf, int len, int flags) {
  Use s(h);
  if (!s) return s.Refuse();
  if (!buf && len > 0) return Fail(WSAEFAULT);
  int r = posixnet::Recv(s->fd, buf, len, flags & MSG_OOB, flags & MSG_PEEK, s->nonBlocking);
  // Each attempt arms the event again, so leftovers are announced: of 100 waiting bytes, a 40-byte
  // read leaves 60 that raise another FD_READ.
  TheWatcher().Enable(s.Ptr(), (flags & MSG_OOB) ? FD_OOB : FD_READ);
  if (r < 0) return s.Failed(r);
  // The shutdown done by a closing thread makes a blocked receive return 0, just like end of
  // stream; the flag tells them apart. A zero len gives 0 legitimately.
  if (r == 0 && len > 0 && s->closed) return Fail(WSAEINTR);
  return r;
}

int sendto(SOCKET h, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
  (void)flags;
  Use s(h);
  if (!s) return s.Refuse();
  auto peer = ToAddr(to, tolen);
  if ((!buf && len > 0) || !peer) return Fail(WSAEFAULT);
  int r = posixnet::SendTo(s->fd, buf, len, peer->addr, peer->port, s->nonBlocking);
  if (r == -WSAEWOULDBLOCK) TheWatcher().Enable(s.Ptr(), FD_WRITE);
  return r < 0 ? s.Failed(r) : r;
}

int recvfrom(SOCKET h, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
  (void)flags;
  Use s(h);
  if (!s) return s.Refuse();
  // The sender's buffer is checked up front, since a datagram once received can't be put back.
  if ((!buf && len > 0) || (from && (!fromlen || *fromlen < int(sizeof(sockaddr_in)))))
    return Fail(WSAEFAULT);
  uint32_t addr = 0;
  uint16_t port = 0;
  int r = posixnet::RecvFrom(s->fd, buf, len, &addr, &port, s->nonBlocking);
  TheWatcher().Enable(s.Ptr(), FD_READ);
  if (r < 0) return s.Failed(r);
  if (from) FromAddr(addr, port, from, fromlen);
  return r;
}

int shutdown(SOCKET h, int how) {
  Use s(h);
  if (!s) return s.Refuse();
  if (how < SD_RECEIVE || how > SD_BOTH) return Fail(WSAEINVAL);
  int r = posixnet::Shutdown(s->fd, how);
  return r < 0 ? s.Failed(r) : 0;
}

int getpeername(SOCKET h, sockaddr* name, int* namelen) {
  Use s(h);
  if (!s) return s.Refuse();
  uint32_t a;
  uint16_t p;
  int r = posixnet::PeerName(s->fd, &a, &p);
  // FromAddr also checks the caller's buffer, so a bad one is reported only after the name was
  // found.
  return r < 0 ? s.Failed(r) : FromAddr(a, p, name, namelen);
}

int getsockname(SOCKET h, sockaddr* name, int* namelen) {
  Use s(h);
  if (!s) return s.Refuse();
  uint32_t a;
  uint16_t p;
  int r = posixnet::SockName(s->fd, &a, &p);
  return r < 0 ? s.Failed(r) : FromAddr(a, p, name, namelen);
}

int WSAAsyncSelect(SOCKET h, HWND hwnd, UINT msg, int32_t event) {
  Use s(h);
  if (!s) return s.Refuse();
  uint32_t mask = uint32_t(event) & uint32_t(FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
  // Notifications imply non-blocking mode, and cancelling them later with a zero mask doesn't
  // restore blocking.
  if (mask != 0 && !s->nonBlocking) {
    int r = posixnet::SetNonBlocking(s->fd, true);
    if (r < 0) return s.Failed(r);
    s->nonBlocking = true;
  }
  if (mask == 0 && s->mask.load() == 0) return 0;
  // Set arms all requested events afresh, so data already waiting is announced even if an earlier
  // FD_READ went unanswered.
  TheWatcher().Set(s.Ptr(), hwnd, msg, mask);
  return 0;
}
