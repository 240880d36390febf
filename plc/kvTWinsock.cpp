/*
 * Wraps one WinSock socket whose blocking calls another thread can end. Connect notes the epoch,
 * resolves port and host, then publishes its new socket only if no close came in between. Close,
 * CloseSocket and Cancel all go through TakeSocket, which raises the epoch, signals the interrupt
 * and takes the socket out. WinSock itself is started by the first object and cleaned up by the
 * last, counted under one mutex.
 */
#include "plc/kvTWinsock.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

std::mutex g_instanceMutex;
int32_t g_instances = 0;
WSADATA g_wsaData;

}  // namespace

kvTWinsock::kvTWinsock(HWND window, UINT message, WORD version) {
  std::lock_guard<std::mutex> l(g_instanceMutex);
  if (g_instances == 0) {
    startupError_ = WSAStartup(version, &g_wsaData);
    // A failed startup leaves the object uncounted: its destructor skips WSACleanup, and the next
    // object tries the startup again.
    if (startupError_ != 0) return;
  }
  ++g_instances;
  counted_ = true;
  window_ = window;
  message_ = message;
}

kvTWinsock::~kvTWinsock() {
  // The socket must go before the count drops, because the last WSACleanup ends WinSock for the
  // process.
  CloseSocket();
  if (!counted_) return;
  std::lock_guard<std::mutex> l(g_instanceMutex);
  if (--g_instances == 0) WSACleanup();
}

// The exchange gives the handle to one caller only, so two threads closing at once cannot close it
// twice. The new epoch makes a Connect that has no socket yet give up.
SOCKET kvTWinsock::TakeSocket() {
  std::lock_guard<std::mutex> l(m_);
  ++epoch_;
  interrupt_.Set();
  return socket_.exchange(INVALID_SOCKET);
}

int kvTWinsock::Close() {
  SOCKET s = TakeSocket();
  if (s == INVALID_SOCKET) return 0;
  // Linger on with zero seconds makes closesocket abort the connection: unsent data is dropped and
  // the peer sees a reset. CloseSocket leaves the normal close.
  linger l{1, 0};
  ::setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
  return ::closesocket(s);
}

void kvTWinsock::CloseSocket() {
  SOCKET s = TakeSocket();
  if (s != INVALID_SOCKET) ::closesocket(s);
}

void kvTWinsock::Cancel() {
  {
    // The lock ends with this block because CloseSocket takes the same non-recursive mutex again.
    // The flag goes first, so a Connect starting after the close already sees it.
    std::lock_guard<std::mutex> l(m_);
    cancelled_ = true;
  }
  CloseSocket();
}

bool kvTWinsock::IsCancelled() const {
  std::lock_guard<std::mutex> l(m_);
  return cancelled_;
}

// WSAAsyncSelect also makes the socket non-blocking, and a new mask replaces the earlier one.
int kvTWinsock::AsyncSelect(int32_t eventMask) {
  return ::WSAAsyncSelect(Socket(), window_, message_, eventMask);
}

// Tries the service name first, then a decimal number. The port comes back in network byte order,
// as s_port already is.
int32_t kvTWinsock::ResolvePort(const char* service, const char* protocol, uint16_t* port) {
  if (!service) {
    WSASetLastError(WSAEFAULT);
    return -1;
  }
  serviceEntry_ = ::getservbyname(service, protocol);
  if (serviceEntry_) {
    *port = uint16_t(serviceEntry_->s_port);
    return 0;
  }
  // Leading digits; anything else reads as 0. A number that does not fit a port fails too.
  unsigned long n = 0;
  // Stopping once n passes 65535 keeps long input from overflowing: "1234567" stops at 123456 and
  // fails, while "502x" gives 502.
  for (const char* p = service; *p >= '0' && *p <= '9' && n <= 65535; ++p) n = n * 10 + unsigned(*p - '0');
  if (n == 0 || n > 65535) return -1;
  *port = htons(uint16_t(n));
  return 0;
}

int32_t kvTWinsock::Connect(const char* host, const char* service, const char* protocol) {
  uint32_t epoch;
  {
    std::lock_guard<std::mutex> l(m_);
    if (cancelled_) {
      WSASetLastError(WSAEINTR);
      return -1;
    }
    // Epoch and reset belong under one lock: a close after this point changes the epoch and
    // signals again, and no later reset can wipe that signal out.
    epoch = epoch_;
    interrupt_.Reset();
  }
  std::memset(&peer_, 0, sizeof peer_);
  peer_.sin_family = AF_INET;
  if (ResolvePort(service, protocol, &peer_.sin_port) != 0) return -1;
  if (!host) {
    WSASetLastError(WSAEFAULT);
    return -1;
  }
  hostEntry_ = WSALookUpHost(host, &interrupt_);
  if (hostEntry_) {
    std::memcpy(&peer_.sin_addr, hostEntry_->h_addr_list[0], 4);
  } else {
    if (WSAGetLastError() == WSAEINTR) return -1;  // closed meanwhile
    // The text may still be a dotted address such as 10.0.0.5. If not, the look-up's own error is
    // restored for the caller.
    int lookUpError = WSAGetLastError();
    peer_.sin_addr.s_addr = inet_addr(host);
    if (peer_.sin_addr.s_addr == INADDR_NONE) {
      WSASetLastError(lookUpError);
      return -1;
    }
  }
  protocolEntry_ = ::getprotobyname(protocol);
  if (!protocolEntry_) return -1;
  socketType_ = std::strcmp(protocol, "udp") == 0 ? SOCK_DGRAM : SOCK_STREAM;
  SOCKET s = ::socket(AF_INET, socketType_, 0);
  if (s == INVALID_SOCKET) return -1;
  {
    std::lock_guard<std::mutex> l(m_);
    // A close since the epoch was noted found no socket to take, so this one is closed here
    // instead of outliving it. Once stored, a close from another thread reaches it and ends a
    // blocked connect.
    if (epoch != epoch_ || cancelled_) {
      ::closesocket(s);
      WSASetLastError(WSAEINTR);
      return -1;
    }
    socket_.store(s);
  }
  if (PreConnect() == -1) return -1;
  if (::connect(s, reinterpret_cast<const sockaddr*>(&peer_), sizeof peer_) == SOCKET_ERROR) return -1;
  if (PostConnect() == -1) return -1;
  return 0;
}

int32_t kvTWinsock::Listen(const char* service, const char* protocol, int backlog) {
  sockaddr_in local{};
  local.sin_family = AF_INET;
  if (ResolvePort(service, protocol, &local.sin_port) != 0) return -1;
  protocolEntry_ = ::getprotobyname(protocol);
  if (!protocolEntry_) return -1;
  socketType_ = std::strcmp(protocol, "udp") == 0 ? SOCK_DGRAM : SOCK_STREAM;
  local.sin_addr.s_addr = INADDR_ANY;
  SOCKET s = ::socket(AF_INET, socketType_, 0);
  if (s == INVALID_SOCKET) return -1;
  socket_.store(s);
  if (::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) == SOCKET_ERROR) return -1;
  // A datagram socket has no listen step; binding it is enough.
  if (socketType_ == SOCK_STREAM && ::listen(s, backlog) == SOCKET_ERROR) return -1;
  return 0;
}

// Send may take fewer bytes than offered, so the loop goes on from what was taken. 2500 bytes go
// as 1024, 1024 and 452 when each piece is taken whole. A failure returns Send's result, not the
// bytes sent before it.
int kvTWinsock::SendAll(const char* data, int length) {
  int sent = 0;
  while (sent < length) {
    int n = Send(data + sent, std::min(length - sent, 1024));
    if (n <= 0) return n;
    sent += n;
  }
  return sent;
}

// Gives the host's first address, or null on failure. The text lies in inet_ntoa's own buffer, so
// copy it before the thread's next WinSock call.
const char* kvTWinsock::GetLocalAddress() {
  char name[256];
  if (::gethostname(name, int(sizeof name)) == SOCKET_ERROR) return nullptr;
  hostent* h = ::gethostbyname(name);
  if (!h || !h->h_addr_list[0]) return nullptr;
  in_addr a;
  std::memcpy(&a, h->h_addr_list[0], 4);
  return inet_ntoa(a);
}

// Returns string literals, so nothing needs freeing; codes not listed, 0 included, give the
// default text.
const char* kvTWinsock::ErrorText(int code) {
  switch (code) {
    case WSAEINTR:
      return "interrupted system call";
    case WSAEBADF:
      return "bad file number";
    case WSAEACCES:
      return "permission denied";
    case WSAEFAULT:
      return "bad address";
    case WSAEINVAL:
      return "invalid argument";
    case WSAEMFILE:
      return "too many open files";
    case WSAEWOULDBLOCK:
      return "operation would block";
    case WSAEINPROGRESS:
      return "operation now in progress";
    case WSAEALREADY:
      return "operation already in progress";
    case WSAENOTSOCK:
      return "socket operation on non-socket";
    case WSAEMSGSIZE:
      return "message too long";
    case WSAEPROTOTYPE:
      return "protocol wrong type for socket";
    case WSAENOPROTOOPT:
      return "protocol not available";
    case WSAEPROTONOSUPPORT:
      return "protocol not supported";
    case WSAESOCKTNOSUPPORT:
      return "socket type not supported";
    case WSAEOPNOTSUPP:
      return "operation not supported on socket";
    case WSAEPFNOSUPPORT:
      return "protocol family not supported";
    case WSAEAFNOSUPPORT:
      return "address family not supported by protocol family";
    case WSAEADDRINUSE:
      return "address already in use";
    case WSAEADDRNOTAVAIL:
      return "can't assign requested address";
    case WSAENETDOWN:
      return "network is down";
    case WSAENETUNREACH:
      return "network is unreachable";
    case WSAECONNABORTED:
      return "software caused connection abort";
    case WSAECONNRESET:
      return "connection reset by peer";
    case WSAENOBUFS:
      return "no buffer space available";
    case WSAEISCONN:
      return "socket is already connected";
    case WSAENOTCONN:
      return "socket is not connected";
    case WSAESHUTDOWN:
      return "can't send after socket shutdown";
    case WSAETOOMANYREFS:
      return "too many references: can't splice";
    case WSAETIMEDOUT:
      return "connection timed out";
    case WSAECONNREFUSED:
      return "connection refused";
    case WSAELOOP:
      return "too many levels of symbolic links";
    case WSAENAMETOOLONG:
      return "file name too long";
    case WSAEHOSTDOWN:
      return "host is down";
    case WSAEHOSTUNREACH:
      return "no route to host";
    case WSAENOTEMPTY:
      return "directory not empty";
    case WSAEPROCLIM:
      return "too many processes";
    case WSAEUSERS:
      return "too many users";
    case WSAEDQUOT:
      return "disc quota exceeded";
    case WSAESTALE:
      return "stale NFS file handle";
    case WSAEREMOTE:
      return "too many levels of remote in path";
    case WSASYSNOTREADY:
      return "network subsystem is unusable";
    case WSAVERNOTSUPPORTED:
      return "WinSock DLL cannot support this application";
    case WSANOTINITIALISED:
      return "WinSock not initialized";
    case WSAHOST_NOT_FOUND:
      return "host not found";
    case WSATRY_AGAIN:
      return "non-authoritative host not found";
    case WSANO_RECOVERY:
      return "non-recoverable error";
    case WSANO_DATA:
      return "valid name, no data record of requested type";
    default:
      return "undefined error";
  }
}
