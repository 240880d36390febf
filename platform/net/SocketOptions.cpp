// The WinSock option calls: setsockopt, getsockopt and ioctlsocket.
#include <cstring>

#include "platform/net/SocketTable.h"

using winsock::Fail;
using winsock::Use;

namespace {

// Returns false and leaves *o alone for a name it doesn't map, which both option calls report as
// WSAENOPROTOOPT. Anything other than IPPROTO_TCP is looked up as a socket-level name, so callers
// must turn away foreign levels first. The linger names are missing because they go through
// SetLinger and GetLinger instead.
bool BoolOption(int level, int name, posixnet::Option* o) {
  using posixnet::Option;
  // Option numbers have meaning only within their level, so the TCP name must not fall through to
  // the socket-level switch.
  if (level == IPPROTO_TCP) {
    if (name != TCP_NODELAY) return false;
    *o = Option::NoDelay;
    return true;
  }
  switch (name) {
    case SO_KEEPALIVE:
      *o = Option::KeepAlive;
      return true;
    case SO_OOBINLINE:
      *o = Option::OobInline;
      return true;
    case SO_REUSEADDR:
      *o = Option::ReuseAddr;
      return true;
    case SO_BROADCAST:
      *o = Option::Broadcast;
      return true;
    case SO_DONTROUTE:
      *o = Option::DontRoute;
      return true;
    case SO_DEBUG:
      *o = Option::Debug;
      return true;
    case SO_SNDBUF:
      *o = Option::SendBuffer;
      return true;
    case SO_RCVBUF:
      *o = Option::RecvBuffer;
      return true;
    case SO_SNDTIMEO:
      *o = Option::SendTimeout;
      return true;
    case SO_RCVTIMEO:
      *o = Option::RecvTimeout;
      return true;
    case SO_ERROR:
      *o = Option::Error;
      return true;
    case SO_TYPE:
      *o = Option::Type;
      return true;
    case SO_ACCEPTCONN:
      *o = Option::AcceptConn;
      return true;
    default:
      return false;
  }
}

// A BOOL or int option value: four bytes, or one as Windows also accepts.
bool ReadInt(const char* v, int len, int* out) {
  if (!v || len < 1) return false;
  // Copied rather than cast because the caller's char buffer need not be aligned. With a length of
  // 1 to 3 only the first byte counts, read as unsigned, so 0xFF gives 255.
  if (len >= 4) {
    int32_t x;
    std::memcpy(&x, v, 4);
    *out = x;
  } else {
    *out = static_cast<unsigned char>(v[0]);
  }
  return true;
}

}  // namespace

int setsockopt(SOCKET h, int level, int name, const char* value, int len) {
  Use s(h);
  if (!s) return s.Refuse();
  if (level != SOL_SOCKET && level != IPPROTO_TCP) return Fail(WSAEINVAL);
  int r;
  if (level == SOL_SOCKET && name == SO_LINGER) {
    // The cast keeps the comparison signed: a negative len is refused here instead of turning into
    // a huge unsigned size.
    if (!value || len < int(sizeof(linger))) return Fail(WSAEFAULT);
    linger l;
    std::memcpy(&l, value, sizeof l);
    r = posixnet::SetLinger(s->fd, l.l_onoff != 0, l.l_linger);
  } else if (level == SOL_SOCKET && name == SO_DONTLINGER) {
    int v;
    if (!ReadInt(value, len, &v)) return Fail(WSAEFAULT);
    // The sense is inverted: a value of 1 passes on = false, and 0 passes on = true with zero
    // seconds.
    r = posixnet::SetLinger(s->fd, v == 0, 0);
  } else {
    posixnet::Option o;
    if (!BoolOption(level, name, &o)) return Fail(WSAENOPROTOOPT);
    int v;
    if (!ReadInt(value, len, &v)) return Fail(WSAEFAULT);
    r = posixnet::SetOption(s->fd, o, v);
    // Remembered only after the option was accepted, so a refused time-out never shows up in
    // getsockopt.
    if (r == 0 && name == SO_SNDTIMEO && level == SOL_SOCKET) s->sendTimeout = DWORD(v);
    if (r == 0 && name == SO_RCVTIMEO && level == SOL_SOCKET) s->recvTimeout = DWORD(v);
  }
  return r < 0 ? s.Failed(r) : 0;
}

int getsockopt(SOCKET h, int level, int name, char* value, int* len) {
  Use s(h);
  if (!s) return s.Refuse();
  if (!value || !len) return Fail(WSAEFAULT);
  if (level != SOL_SOCKET && level != IPPROTO_TCP) return Fail(WSAEINVAL);
  if (level == SOL_SOCKET && name == SO_LINGER) {
    if (*len < int(sizeof(linger))) return Fail(WSAEFAULT);
    bool on;
    int secs;
    int r = posixnet::GetLinger(s->fd, &on, &secs);
    if (r < 0) return s.Failed(r);
    linger l{u_short(on), u_short(secs)};
    std::memcpy(value, &l, sizeof l);
    *len = sizeof l;
    return 0;
  }
  posixnet::Option o;
  if (!BoolOption(level, name, &o)) return Fail(WSAENOPROTOOPT);
  // Every result below is written as four bytes, so the one-byte form that setsockopt takes has no
  // counterpart here.
  if (*len < 4) return Fail(WSAEFAULT);
  int v = 0;
  int r = posixnet::GetOption(s->fd, o, &v);
  if (r < 0) return s.Failed(r);
  // The stored value replaces the one just read, so a program that set 5 gets exactly 5 back. The
  // read still comes first, so its failure is reported.
  if (level == SOL_SOCKET && name == SO_SNDTIMEO) v = int(s->sendTimeout.load());
  if (level == SOL_SOCKET && name == SO_RCVTIMEO) v = int(s->recvTimeout.load());
  int32_t x = v;
  std::memcpy(value, &x, 4);
  *len = 4;
  return 0;
}

int ioctlsocket(SOCKET h, int32_t cmd, uint32_t* arg) {
  Use s(h);
  if (!s) return s.Refuse();
  if (!arg) return Fail(WSAEFAULT);
  if (cmd == FIONBIO) {
    bool on = *arg != 0;
    // As on Windows, a socket with notifications cannot go back to blocking mode.
    if (!on && s->mask.load() != 0) return Fail(WSAEINVAL);
    // Repeating the current mode succeeds without a system call.
    if (on == s->nonBlocking) return 0;
    int r = posixnet::SetNonBlocking(s->fd, on);
    if (r < 0) return s.Failed(r);
    // The data calls pass this flag down to choose between waiting and WSAEWOULDBLOCK, so it
    // changes only once the descriptor's own mode has.
    s->nonBlocking = on;
    return 0;
  }
  int r;
  if (cmd == FIONREAD)
    r = posixnet::BytesAvailable(s->fd);
  else if (cmd == SIOCATMARK)
    r = posixnet::AtOobMark(s->fd);
  else
    return Fail(WSAEINVAL);
  // Both queries answer with 0 or more, which leaves negative numbers free for errors; *arg is
  // untouched on failure.
  if (r < 0) return s.Failed(r);
  *arg = uint32_t(r);
  return 0;
}
