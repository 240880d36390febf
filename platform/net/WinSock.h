#pragma once
// The WinSock 1.1 subset the program calls, over POSIX sockets. Windows names, numbers and
// results: failures return SOCKET_ERROR (or INVALID_SOCKET, or null) and WSAGetLastError, kept per
// thread, tells the WinSock error number. A SOCKET is a handle into the layer's table, never a
// descriptor and never reused: closing it from one thread while another is blocked in a call on it
// ends that call with WSAEINTR, and the descriptor is released when the last call has left.
// Sending never raises SIGPIPE. This header includes no POSIX socket header (their names collide).
#include <sys/time.h>  // struct timeval, which the C library already defines

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/WinTypes.h"
#include "platform/net/WinSockErrors.h"

class TWaitable;

// u_char, u_short and u_int come from the C library; its uint32_t is 64-bit, so where Windows says
// uint32_t this layer says uint32_t.
using SOCKET = uintptr_t;

constexpr SOCKET INVALID_SOCKET = ~SOCKET(0);
constexpr int SOCKET_ERROR = -1;

constexpr int AF_UNSPEC = 0;
constexpr int AF_INET = 2;
constexpr int PF_INET = AF_INET;
constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;
constexpr uint32_t INADDR_ANY = 0;
constexpr uint32_t INADDR_LOOPBACK = 0x7F000001;
constexpr uint32_t INADDR_NONE = 0xFFFFFFFF;

constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_DEBUG = 0x0001;
constexpr int SO_ACCEPTCONN = 0x0002;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_DONTROUTE = 0x0010;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_LINGER = 0x0080;
constexpr int SO_OOBINLINE = 0x0100;
constexpr int SO_DONTLINGER = ~SO_LINGER;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_SNDTIMEO = 0x1005;  // DWORD milliseconds, 0 = none
constexpr int SO_RCVTIMEO = 0x1006;
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;

constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;
constexpr int MSG_DONTROUTE = 0x4;

constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

constexpr int32_t FIONREAD = int32_t(0x4004667Fu);
constexpr int32_t FIONBIO = int32_t(0x8004667Eu);
constexpr int32_t SIOCATMARK = int32_t(0x40047307u);

// WSAAsyncSelect events
constexpr int32_t FD_READ = 0x01;
constexpr int32_t FD_WRITE = 0x02;
constexpr int32_t FD_OOB = 0x04;
constexpr int32_t FD_ACCEPT = 0x08;
constexpr int32_t FD_CONNECT = 0x10;
constexpr int32_t FD_CLOSE = 0x20;

constexpr LPARAM WSAMAKESELECTREPLY(WORD event, WORD error) {
  return LPARAM(MAKELONG(event, error));
}
constexpr WORD WSAGETSELECTEVENT(LPARAM l) {
  return LOWORD(uintptr_t(l));
}
constexpr WORD WSAGETSELECTERROR(LPARAM l) {
  return HIWORD(uintptr_t(l));
}

constexpr WORD MAKEWORD(uint8_t lo, uint8_t hi) {
  return WORD(lo | (WORD(hi) << 8));
}
constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;

struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};

struct in_addr {
  uint32_t s_addr;  // network byte order
};

struct sockaddr {
  u_short sa_family;
  char sa_data[14];
};

struct sockaddr_in {
  short sin_family;
  u_short sin_port;  // network byte order
  in_addr sin_addr;
  char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16);

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};

struct servent {
  char* s_name;
  char** s_aliases;
  short s_port;  // network byte order
  char* s_proto;
};

struct protoent {
  char* p_name;
  char** p_aliases;
  short p_proto;
};

struct linger {
  u_short l_onoff;
  u_short l_linger;  // seconds
};

int WSAStartup(WORD versionRequested, WSADATA* data);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int connect(SOCKET s, const sockaddr* name, int namelen);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);
int shutdown(SOCKET s, int how);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
int ioctlsocket(SOCKET s, int32_t cmd, uint32_t* argp);
int getpeername(SOCKET s, sockaddr* name, int* namelen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);

// Notifications: after each event the message msg is posted to hwnd with wParam = the socket and
// lParam = WSAMAKESELECTREPLY(event, error). An event is posted again only after the call that
// re-enables it (recv for FD_READ and FD_OOB, send failing with WSAEWOULDBLOCK for FD_WRITE, accept
// for FD_ACCEPT); FD_CONNECT and FD_CLOSE come once. A non-zero mask makes the socket non-blocking;
// a mask of 0 cancels the notifications and leaves it non-blocking.
int WSAAsyncSelect(SOCKET s, HWND hwnd, UINT msg, int32_t event);

// Look-ups (IPv4). The records belong to the calling thread and stay valid until its next look-up
// of the same kind.
hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(const char* addr, int len, int type);
servent* getservbyname(const char* name, const char* proto);
servent* getservbyport(int port, const char* proto);
protoent* getprotobyname(const char* name);
protoent* getprotobynumber(int number);

int gethostname(char* name, int namelen);

uint32_t inet_addr(const char* cp);
char* inet_ntoa(in_addr in);  // the calling thread's buffer

constexpr u_short htons(u_short v) {
  return u_short((v >> 8) | (v << 8));
}
constexpr u_short ntohs(u_short v) {
  return htons(v);
}
constexpr uint32_t htonl(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}
constexpr uint32_t ntohl(uint32_t v) {
  return htonl(v);
}

// Host names are looked up on a helper thread, so that a look-up waits at most
// WSA_LOOKUP_TIMEOUT_MS (then WSATRY_AGAIN) and can be abandoned: WSALookUpHost also ends, with
// WSAEINTR, as soon as abort (when given) is signalled. A dotted address is answered at once.
constexpr DWORD WSA_LOOKUP_TIMEOUT_MS = 10000;
hostent* WSALookUpHost(const char* name, TWaitable* abort, DWORD timeoutMs = WSA_LOOKUP_TIMEOUT_MS);
// Tests replace the host resolver (0 or a WinSock error number); an empty function restores it.
using THostResolver = std::function<int(const char* name, std::vector<uint32_t>* addrs)>;
void WSASetHostResolver(THostResolver resolver);
