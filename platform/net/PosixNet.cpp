/*
 * Wraps the POSIX socket, name service and poll calls and reports failures as WinSock codes. Calls
 * returning int give 0 or a positive result on success and the negated WSA code on failure, mostly
 * by passing errno through one table. Addresses and ports stay in network byte order throughout.
 * Nothing is kept between calls: the caller owns the descriptors and tells the transfer calls
 * whether a socket is non-blocking.
 */
#include "platform/net/PosixNet.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/net/WinSockErrors.h"

namespace posixnet {
namespace {

// The same errno can mean two things, which nonBlocking decides. EAGAIN on a blocking socket comes
// from an expired send or receive time-out, so it becomes WSAETIMEDOUT; on a non-blocking one it
// is WSAEWOULDBLOCK. Codes not listed become WSAEINVAL.
int WsaFromErrno(int e, bool nonBlocking) {
  switch (e) {
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAENOTSOCK;
    case EACCES:
    case EPERM:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
    case ENFILE:
      return WSAEMFILE;
    case EAGAIN:
      return nonBlocking ? WSAEWOULDBLOCK : WSAETIMEDOUT;
    case EINPROGRESS:
      return nonBlocking ? WSAEWOULDBLOCK : WSAEINPROGRESS;
    case EALREADY:
      return WSAEALREADY;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EDESTADDRREQ:
      return WSAEDESTADDRREQ;
    case EMSGSIZE:
      return WSAEMSGSIZE;
    case EPROTOTYPE:
      return WSAEPROTOTYPE;
    case ENOPROTOOPT:
      return WSAENOPROTOOPT;
    case EPROTONOSUPPORT:
      return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT:
      return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP:
      return WSAEOPNOTSUPP;
    case EPFNOSUPPORT:
      return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT:
      return WSAEAFNOSUPPORT;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ENETRESET:
      return WSAENETRESET;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
    // Sending on a connection that is already closed gives EPIPE; callers see the same code as for
    // a reset.
    case EPIPE:
      return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM:
      return WSAENOBUFS;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ESHUTDOWN:
      return WSAESHUTDOWN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case ELOOP:
      return WSAELOOP;
    case ENAMETOOLONG:
      return WSAENAMETOOLONG;
    case EHOSTDOWN:
      return WSAEHOSTDOWN;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return WSAEINVAL;
  }
}

// Call it straight after the failed call, before anything else can change errno. ECONNREFUSED, for
// example, comes back as -10061.
int Fail(bool nonBlocking = false) {
  return -WsaFromErrno(errno, nonBlocking);
}

// Address and port must already be in network byte order; nothing is swapped here.
sockaddr_in MakeAddr(uint32_t addr, uint16_t port) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = port;
  sa.sin_addr.s_addr = addr;
  return sa;
}

void TakeAddr(const sockaddr_in& sa, uint32_t* addr, uint16_t* port) {
  if (addr) *addr = sa.sin_addr.s_addr;
  if (port) *port = sa.sin_port;
}

// False for a value outside the list, and then name is not set. Only NoDelay belongs to the TCP
// level; the others are socket options.
bool OptionName(Option o, int* level, int* name) {
  *level = SOL_SOCKET;
  switch (o) {
    case Option::KeepAlive:
      *name = SO_KEEPALIVE;
      return true;
    case Option::OobInline:
      *name = SO_OOBINLINE;
      return true;
    case Option::NoDelay:
      *level = IPPROTO_TCP;
      *name = TCP_NODELAY;
      return true;
    case Option::ReuseAddr:
      *name = SO_REUSEADDR;
      return true;
    case Option::Broadcast:
      *name = SO_BROADCAST;
      return true;
    case Option::DontRoute:
      *name = SO_DONTROUTE;
      return true;
    case Option::Debug:
      *name = SO_DEBUG;
      return true;
    case Option::SendBuffer:
      *name = SO_SNDBUF;
      return true;
    case Option::RecvBuffer:
      *name = SO_RCVBUF;
      return true;
    case Option::Error:
      *name = SO_ERROR;
      return true;
    case Option::Type:
      *name = SO_TYPE;
      return true;
    case Option::AcceptConn:
      *name = SO_ACCEPTCONN;
      return true;
    case Option::SendTimeout:
      *name = SO_SNDTIMEO;
      return true;
    case Option::RecvTimeout:
      *name = SO_RCVTIMEO;
      return true;
  }
  return false;
}

// Waits until a connect in progress has ended; a shutdown from another thread ends the wait too.
int WaitConnected(int fd) {
  pollfd p{fd, POLLOUT, 0};
  for (;;) {
    int n = poll(&p, 1, -1);
    if (n > 0) break;
    // A signal only interrupts the wait, so it starts again; the wait has no time limit of its
    // own.
    if (n < 0 && errno != EINTR) return Fail();
  }
  int err = 0;
  socklen_t len = sizeof err;
  // Being writable does not mean connected: a refused connect wakes the poll too, and SO_ERROR
  // tells which it was.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) return Fail();
  if (err != 0) return -WsaFromErrno(err, false);
  // No error but a hang-up: the socket was shut down before the connection was made.
  if (p.revents & (POLLHUP | POLLERR)) return -WSAECONNABORTED;
  return 0;
}

// Turns getaddrinfo and getnameinfo codes into WinSock ones; an unknown name falls under the
// default.
int ResolverError(int gai) {
  switch (gai) {
    case EAI_AGAIN:
      return WSATRY_AGAIN;
    case EAI_FAIL:
      return WSANO_RECOVERY;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return WSANO_DATA;
#endif
    case EAI_MEMORY:
      return WSAENOBUFS;
    default:
      return WSAHOST_NOT_FOUND;
  }
}

}  // namespace

int Socket(bool stream) {
  // Close-on-exec keeps the socket from being inherited by programs this process starts.
  int fd = socket(AF_INET, (stream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
  return fd < 0 ? Fail() : fd;
}

void Close(int fd) {
  // A negative descriptor, such as a failed Socket result, is ignored.
  if (fd >= 0) close(fd);
}

int Shutdown(int fd, int how) {
  // 0 ends receiving, 1 ends sending, and other values end both.
  int h = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
  return shutdown(fd, h) == 0 ? 0 : Fail();
}

// With nonBlocking the socket must already be in that mode; a connect under way then returns
// -WSAEWOULDBLOCK, and the caller polls for the end.
int Connect(int fd, uint32_t addr, uint16_t port, bool nonBlocking) {
  sockaddr_in sa = MakeAddr(addr, port);
  if (nonBlocking) return connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : Fail(true);
  // A blocking connect is made as a non-blocking one and a wait, so that a shutdown of the socket
  // from another thread is sure to end it.
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return Fail();
  // errno is saved at once, since later calls may overwrite it.
  int r = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : errno;
  int result = r == 0 ? 0 : r == EINPROGRESS ? WaitConnected(fd) : -WsaFromErrno(r, false);
  // Puts the blocking mode back on success and failure alike; result is already fixed, so this
  // call cannot disturb it.
  fcntl(fd, F_SETFL, flags);
  return result;
}

int Bind(int fd, uint32_t addr, uint16_t port) {
  sockaddr_in sa = MakeAddr(addr, port);
  return bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 ? 0 : Fail();
}

int Listen(int fd, int backlog) {
  return listen(fd, backlog) == 0 ? 0 : Fail();
}

// Returns the new descriptor, which the caller must close. A null addr or port is skipped.
int Accept(int fd, uint32_t* addr, uint16_t* port, bool nonBlocking) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  int c;
  do c = accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC);
  while (c < 0 && errno == EINTR);
  if (c < 0) return Fail(nonBlocking);
  TakeAddr(sa, addr, port);
  return c;
}

// May send less than len, so the caller has to go on from the returned count. MSG_NOSIGNAL turns a
// broken connection into an error code where SIGPIPE would end the process.
int Send(int fd, const void* data, int len, bool oob, bool nonBlocking) {
  // A negative length would turn into a huge size_t.
  if (len < 0) return -WSAEINVAL;
  ssize_t n;
  do n = send(fd, data, size_t(len), MSG_NOSIGNAL | (oob ? MSG_OOB : 0));
  while (n < 0 && errno == EINTR);
  return n < 0 ? Fail(nonBlocking) : int(n);
}

// On a stream, 0 for a non-zero len means the peer has finished sending. With peek the data stays
// queued for the next call.
int Recv(int fd, void* buf, int len, bool oob, bool peek, bool nonBlocking) {
  if (len < 0) return -WSAEINVAL;
  ssize_t n;
  do n = recv(fd, buf, size_t(len), (oob ? MSG_OOB : 0) | (peek ? MSG_PEEK : 0));
  while (n < 0 && errno == EINTR);
  return n < 0 ? Fail(nonBlocking) : int(n);
}

int SendTo(int fd, const void* data, int len, uint32_t addr, uint16_t port, bool nonBlocking) {
  if (len < 0) return -WSAEINVAL;
  sockaddr_in sa = MakeAddr(addr, port);
  ssize_t n;
  do n = sendto(fd, data, size_t(len), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  while (n < 0 && errno == EINTR);
  return n < 0 ? Fail(nonBlocking) : int(n);
}

// The sender's address is written only on success. A datagram longer than len is cut, and the
// count is that of the bytes stored.
int RecvFrom(int fd, void* buf, int len, uint32_t* addr, uint16_t* port, bool nonBlocking) {
  if (len < 0) return -WSAEINVAL;
  sockaddr_in sa{};
  socklen_t salen = sizeof sa;
  ssize_t n;
  do n = recvfrom(fd, buf, size_t(len), 0, reinterpret_cast<sockaddr*>(&sa), &salen);
  while (n < 0 && errno == EINTR);
  if (n < 0) return Fail(nonBlocking);
  TakeAddr(sa, addr, port);
  return int(n);
}

int SetOption(int fd, Option option, int value) {
  int level, name;
  if (!OptionName(option, &level, &name)) return -WSAENOPROTOOPT;
  if (option == Option::SendTimeout || option == Option::RecvTimeout) {
    timeval tv{};
    // Milliseconds are split into seconds and microseconds: 1500 gives 1 s and 500000 us. Read as
    // unsigned, -1 is a wait of about 49 days, not a negative time the system would refuse. 0
    // means no time-out.
    unsigned ms = unsigned(value);
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return setsockopt(fd, level, name, &tv, sizeof tv) == 0 ? 0 : Fail();
  }
  // These three can only be read.
  if (option == Option::Error || option == Option::Type || option == Option::AcceptConn)
    return -WSAENOPROTOOPT;
  return setsockopt(fd, level, name, &value, sizeof value) == 0 ? 0 : Fail();
}

// Time-outs come back in milliseconds, the unit SetOption takes.
int GetOption(int fd, Option option, int* value) {
  int level, name;
  if (!OptionName(option, &level, &name)) return -WSAENOPROTOOPT;
  if (option == Option::SendTimeout || option == Option::RecvTimeout) {
    timeval tv{};
    socklen_t len = sizeof tv;
    if (getsockopt(fd, level, name, &tv, &len) != 0) return Fail();
    *value = int(tv.tv_sec * 1000 + tv.tv_usec / 1000);
    return 0;
  }
  int v = 0;
  socklen_t len = sizeof v;
  if (getsockopt(fd, level, name, &v, &len) != 0) return Fail();
  // Reading SO_ERROR also clears it, so a second read gives 0 unless a new error has come up.
  if (option == Option::Error) v = v ? WsaFromErrno(v, false) : 0;
  // Gives the WinSock numbers, 1 for stream and 2 for datagram, whatever values the platform uses.
  if (option == Option::Type) v = v == SOCK_STREAM ? 1 : v == SOCK_DGRAM ? 2 : v;
  *value = v;
  return 0;
}

// With on and 0 seconds, closing a TCP connection resets it and drops unsent data.
int SetLinger(int fd, bool on, int seconds) {
  linger l{on ? 1 : 0, seconds};
  return setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0 ? 0 : Fail();
}

int GetLinger(int fd, bool* on, int* seconds) {
  linger l{};
  socklen_t len = sizeof l;
  if (getsockopt(fd, SOL_SOCKET, SO_LINGER, &l, &len) != 0) return Fail();
  *on = l.l_onoff != 0;
  *seconds = l.l_linger;
  return 0;
}

int SetNonBlocking(int fd, bool on) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return Fail();
  // Only the O_NONBLOCK bit changes; the other flags are kept, and nothing is written when the
  // mode is already right.
  int want = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return want == flags || fcntl(fd, F_SETFL, want) == 0 ? 0 : Fail();
}

int BytesAvailable(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : Fail();
}

// The result is the reverse of what the ioctl reports: 0 at the mark, 1 when not, negative on
// failure.
int AtOobMark(int fd) {
  int at = 0;
  if (ioctl(fd, SIOCATMARK, &at) != 0) return Fail();
  return at ? 0 : 1;
}

int PeerName(int fd, uint32_t* addr, uint16_t* port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  TakeAddr(sa, addr, port);
  return 0;
}

// After a Bind to port 0 this tells which port the system chose.
int SockName(int fd, uint32_t* addr, uint16_t* port) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  TakeAddr(sa, addr, port);
  return 0;
}

int LookUpHost(const char* name, std::vector<uint32_t>* addrs, std::string* official) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps each address from being listed once per type.
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* res = nullptr;
  int r = getaddrinfo(name, nullptr, &hints, &res);
  if (r != 0) return -ResolverError(r);
  // Up to here addrs is untouched, so a failed look-up leaves the caller's list as it was.
  addrs->clear();
  *official = res->ai_canonname ? res->ai_canonname : name;
  for (addrinfo* a = res; a; a = a->ai_next)
    if (a->ai_family == AF_INET)
      addrs->push_back(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
  // Frees the whole list; the name and addresses have been copied out by now.
  freeaddrinfo(res);
  return addrs->empty() ? -WSANO_DATA : 0;
}

int LookUpAddress(uint32_t addr, std::string* name) {
  sockaddr_in sa = MakeAddr(addr, 0);
  char host[NI_MAXHOST];
  int r =
      getnameinfo(reinterpret_cast<sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD);
  if (r != 0) return -ResolverError(r);
  *name = host;
  return 0;
}

// The _r call keeps its strings in buf, so threads do not share a result and the names must be
// copied out before returning. A null proto matches any protocol. The port comes back in network
// byte order.
int LookUpService(const char* name, const char* proto, uint16_t* port, std::string* official,
                  std::string* protoName) {
  servent se{}, *found = nullptr;
  char buf[1024];
  // An unknown service can also return 0 with found left null, so both are tested.
  if (getservbyname_r(name, proto, &se, buf, sizeof buf, &found) != 0 || !found) return -WSANO_DATA;
  *port = uint16_t(found->s_port);
  *official = found->s_name;
  *protoName = found->s_proto;
  return 0;
}

// The port is expected in network byte order, as LookUpService returns it.
int LookUpServicePort(uint16_t port, const char* proto, std::string* name, std::string* protoName) {
  servent se{}, *found = nullptr;
  char buf[1024];
  if (getservbyport_r(port, proto, &se, buf, sizeof buf, &found) != 0 || !found) return -WSANO_DATA;
  *name = found->s_name;
  *protoName = found->s_proto;
  return 0;
}

int LookUpProtocol(const char* name, int* number, std::string* official) {
  protoent pe{}, *found = nullptr;
  char buf[1024];
  if (getprotobyname_r(name, &pe, buf, sizeof buf, &found) != 0 || !found) return -WSANO_DATA;
  *number = found->p_proto;
  *official = found->p_name;
  return 0;
}

int LookUpProtocolNumber(int number, std::string* name) {
  protoent pe{}, *found = nullptr;
  char buf[1024];
  if (getprotobynumber_r(number, &pe, buf, sizeof buf, &found) != 0 || !found) return -WSANO_DATA;
  *name = found->p_name;
  return 0;
}

int HostName(char* buf, size_t len) {
  return gethostname(buf, len) == 0 ? 0 : -WSAEFAULT;
}

// inet_aton also takes short, octal and hexadecimal forms: "10.1" is 10.0.0.1. ParseDotted accepts
// only four decimal parts.
bool ParseAddress(const char* text, uint32_t* addr) {
  in_addr a{};
  if (!text || inet_aton(text, &a) == 0) return false;
  *addr = a.s_addr;
  return true;
}

bool ParseDotted(const char* text, uint32_t* addr) {
  in_addr a{};
  if (!text || inet_pton(AF_INET, text, &a) != 1) return false;
  *addr = a.s_addr;
  return true;
}

// The longest address needs 16 bytes with its end mark. A smaller buffer that does not fit the
// text gets an empty string; with len 0 nothing is written.
void FormatAddress(uint32_t addr, char* buf, size_t len) {
  in_addr a{};
  a.s_addr = addr;
  if (!inet_ntop(AF_INET, &a, buf, socklen_t(len)) && len) buf[0] = 0;
}

// Returns the number of items with something to report, 0 on time-out. A negative timeoutMs waits
// without limit. got is filled in for each item unless the poll itself fails.
int Poll(PollItem* items, size_t count, int timeoutMs) {
  std::vector<pollfd> p(count);
  for (size_t i = 0; i < count; ++i) {
    short ev = 0;
    if (items[i].want & kReadable) ev |= POLLIN;
    if (items[i].want & kWritable) ev |= POLLOUT;
    if (items[i].want & kUrgent) ev |= POLLPRI;
    if (items[i].want & kPeerClosed) ev |= POLLRDHUP;
    p[i] = pollfd{items[i].fd, ev, 0};
  }
  int n;
  // After a signal the wait starts again with the full time-out, so it can last longer than
  // timeoutMs in all.
  do n = poll(p.data(), p.size(), timeoutMs);
  while (n < 0 && errno == EINTR);
  if (n < 0) return Fail();
  for (size_t i = 0; i < count; ++i) {
    unsigned got = 0;
    short r = p[i].revents;
    if (r & POLLIN) got |= kReadable;
    if (r & POLLOUT) got |= kWritable;
    if (r & POLLPRI) got |= kUrgent;
    // Hang-ups, errors and bad descriptors are reported by poll without being asked for, so they
    // can appear in got whatever want says.
    if (r & POLLHUP) got |= kHangUp;
    if (r & (POLLERR | POLLNVAL)) got |= kFailed;
    if (r & POLLRDHUP) got |= kPeerClosed;
    items[i].got = got;
  }
  return n;
}

// An eventfd is a counter that polls as readable while it is above 0, which lets another thread
// end a Poll. The caller closes the descriptor.
int WakeCreate() {
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd < 0 ? Fail() : fd;
}

// Adds 1 to the counter. Three signals before a clear make it 3 and still count as one wake-up.
void WakeSignal(int fd) {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(fd, &one, sizeof one);
}

// One read takes the whole count and sets it to 0. If nothing was signalled, the non-blocking read
// fails at once, and that is ignored.
void WakeClear(int fd) {
  uint64_t v;
  [[maybe_unused]] ssize_t n = read(fd, &v, sizeof v);
}

}  // namespace posixnet
