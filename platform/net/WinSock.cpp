#include "platform/net/WinSock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/base/Threads.h"
#include "platform/net/PosixNet.h"
#include "platform/window/Window.h"

namespace {

thread_local int t_lastError = 0;
std::atomic<int> g_startups{0};

int Fail(int code) {
  t_lastError = code;
  return SOCKET_ERROR;
}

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

std::mutex g_tableMutex;
std::unordered_map<SOCKET, SockPtr> g_table;
SOCKET g_nextHandle = 0x100;

SOCKET Register(int fd, bool stream, bool connected = false) {
  auto s = std::make_shared<Sock>();
  s->fd = fd;
  s->stream = stream;
  s->connected = connected;
  std::lock_guard<std::mutex> l(g_tableMutex);
  SOCKET h = g_nextHandle++;
  s->handle = h;
  g_table.emplace(h, std::move(s));
  return h;
}

// A call in progress on one socket.
class Use {
 public:
  explicit Use(SOCKET h) {
    if (g_startups.load() <= 0) {
      error_ = WSANOTINITIALISED;
      return;
    }
    std::lock_guard<std::mutex> l(g_tableMutex);
    auto it = g_table.find(h);
    if (it == g_table.end()) {
      error_ = WSAENOTSOCK;
      return;
    }
    s_ = it->second;
    s_->busy.fetch_add(1);
  }
  ~Use() {
    if (s_) s_->busy.fetch_sub(1);
  }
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

// The notification watcher: one thread that polls every socket with notifications and posts
// their events to the windows.
class Watcher {
 public:
  ~Watcher() { Stop(); }

  void Set(const SockPtr& s, HWND hwnd, UINT msg, uint32_t mask) {
    {
      std::lock_guard<std::mutex> l(m_);
      s->hwnd = hwnd;
      s->msg = msg;
      s->mask = mask;
      s->enabled = mask;
      s->ended = false;
      auto it = std::find(socks_.begin(), socks_.end(), s);
      if (mask == 0) {
        if (it != socks_.end()) socks_.erase(it);
      } else if (it == socks_.end()) {
        socks_.push_back(s);
      }
      if (mask != 0 && !thread_.joinable()) Launch();
    }
    Wake();
  }

  // Re-enables events after the call that asks for them again; nothing to do without notifications.
  void Enable(const SockPtr& s, uint32_t events, bool connecting = false) {
    if (s->mask.load() == 0) return;
    {
      std::lock_guard<std::mutex> l(m_);
      if (s->mask == 0) return;
      s->enabled |= events & s->mask;
      if (connecting) s->connecting = true;
    }
    Wake();
  }

  // A non-blocking connect that ended at once (loopback can refuse or accept inside the call):
  // reported as Windows does, by FD_CONNECT with its error.
  void ConnectEnded(const SockPtr& s, int err) {
    HWND hwnd;
    UINT msg;
    {
      std::lock_guard<std::mutex> l(m_);
      if (s->mask == 0) return;
      s->connected = err == 0;
      if (err != 0) s->ended = true;
      if (!(s->mask & FD_CONNECT)) return;
      hwnd = s->hwnd;
      msg = s->msg;
    }
    PostMessage(hwnd, msg, WPARAM(s->handle), WSAMAKESELECTREPLY(FD_CONNECT, WORD(err)));
    if (err == 0) Enable(s, FD_WRITE);
  }

  void Forget(const SockPtr& s) { Set(s, nullptr, 0, 0); }

  void Stop() {
    std::thread t;
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
      socks_.clear();
      t = std::move(thread_);
    }
    Wake();
    if (t.joinable()) t.join();
    std::lock_guard<std::mutex> l(m_);
    if (wake_ >= 0) posixnet::Close(wake_);
    wake_ = -1;
    stop_ = false;
  }

 private:
  struct Post {
    HWND hwnd;
    UINT msg;
    SOCKET handle;
    WORD event;
    WORD error;
  };

  void Launch() {
    if (wake_ < 0) wake_ = posixnet::WakeCreate();
    thread_ = std::thread([this] { Loop(); });
  }

  void Wake() {
    std::lock_guard<std::mutex> l(m_);
    if (wake_ >= 0) posixnet::WakeSignal(wake_);
  }

  static uint32_t Wanted(const Sock& s) {
    if (s.ended || (!s.connecting && !s.connected && !s.listening)) return 0;
    uint32_t w = posixnet::kPeerClosed;
    if (s.connecting) return w | posixnet::kWritable;
    if (s.enabled & (FD_READ | FD_ACCEPT)) w |= posixnet::kReadable;
    if (s.enabled & FD_WRITE) w |= posixnet::kWritable;
    if (s.enabled & FD_OOB) w |= posixnet::kUrgent;
    return w;
  }

  // What one socket's readiness means, under the lock; appends the messages to post.
  void Translate(Sock& s, unsigned got, std::vector<Post>& out) {
    SOCKET h = s.handle;
    auto post = [&](WORD ev, WORD err) {
      if (s.mask & ev) out.push_back(Post{s.hwnd, s.msg, h, ev, err});
    };
    if (s.connecting) {
      if (!(got & (posixnet::kWritable | posixnet::kFailed | posixnet::kHangUp))) return;
      int err = 0;
      posixnet::GetOption(s.fd, posixnet::Option::Error, &err);
      s.connecting = false;
      s.connected = err == 0;
      post(FD_CONNECT, WORD(err));
      if (err != 0) {
        s.ended = true;
        return;
      }
      got &= ~unsigned(posixnet::kHangUp | posixnet::kPeerClosed);
    }
    if ((got & posixnet::kUrgent) && (s.enabled & FD_OOB)) {
      s.enabled &= ~uint32_t(FD_OOB);
      post(FD_OOB, 0);
    }
    bool pending = (got & posixnet::kReadable) && posixnet::BytesAvailable(s.fd) > 0;
    if ((got & posixnet::kReadable) && (s.enabled & FD_ACCEPT)) {
      s.enabled &= ~uint32_t(FD_ACCEPT);
      post(FD_ACCEPT, 0);
    } else if (pending && (s.enabled & FD_READ)) {
      s.enabled &= ~uint32_t(FD_READ);
      post(FD_READ, 0);
    }
    if ((got & posixnet::kWritable) && (s.enabled & FD_WRITE)) {
      s.enabled &= ~uint32_t(FD_WRITE);
      post(FD_WRITE, 0);
    }
    bool closedByPeer = (got & (posixnet::kPeerClosed | posixnet::kHangUp | posixnet::kFailed)) && !pending;
    if (closedByPeer) {
      int err = 0;
      posixnet::GetOption(s.fd, posixnet::Option::Error, &err);
      s.ended = true;
      post(FD_CLOSE, WORD(err));
    }
  }

  void Loop() {
    std::vector<SockPtr> held;
    std::vector<posixnet::PollItem> items;
    std::vector<Post> posts;
    for (;;) {
      int wake;
      {
        std::lock_guard<std::mutex> l(m_);
        if (stop_) return;
        wake = wake_;
        held.clear();
        items.clear();
        items.push_back({wake, posixnet::kReadable, 0});
        for (auto& s : socks_) {
          uint32_t w = Wanted(*s);
          if (w == 0) continue;
          held.push_back(s);
          items.push_back({s->fd, w, 0});
        }
      }
      if (posixnet::Poll(items.data(), items.size(), -1) < 0) continue;
      if (items[0].got) posixnet::WakeClear(wake);
      posts.clear();
      {
        std::lock_guard<std::mutex> l(m_);
        for (size_t i = 0; i < held.size(); ++i) {
          Sock& s = *held[i];
          if (s.mask == 0 || s.closed || items[i + 1].got == 0) continue;
          Translate(s, items[i + 1].got, posts);
        }
      }
      for (auto& p : posts)
        PostMessage(p.hwnd, p.msg, WPARAM(p.handle), WSAMAKESELECTREPLY(p.event, p.error));
    }
  }

  std::mutex m_;
  std::vector<SockPtr> socks_;
  std::thread thread_;
  int wake_ = -1;
  bool stop_ = false;
};

Watcher& TheWatcher() {
  static Watcher w;
  return w;
}

struct Peer {
  uint32_t addr;
  uint16_t port;
};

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

// Look-up records of the calling thread.
struct HostRecord {
  std::string name;
  std::vector<uint32_t> addrs;
  std::vector<char*> list;
  char* aliases[1] = {nullptr};
  hostent h{};
  hostent* Fill(const std::string& n, const std::vector<uint32_t>& a) {
    name = n;
    addrs = a;
    list.clear();
    for (auto& x : addrs) list.push_back(reinterpret_cast<char*>(&x));
    list.push_back(nullptr);
    h = hostent{name.data(), aliases, short(AF_INET), 4, list.data()};
    return &h;
  }
};
struct ServRecord {
  std::string name, proto;
  char* aliases[1] = {nullptr};
  servent s{};
};
struct ProtoRecord {
  std::string name;
  char* aliases[1] = {nullptr};
  protoent p{};
};
thread_local HostRecord t_host;
thread_local ServRecord t_serv;
thread_local ProtoRecord t_proto;

// Host look-ups in flight, shared by the callers that ask for the same name meanwhile.
struct LookUp {
  TEventSemaphore done{true, false};
  std::mutex m;
  int error = 0;
  std::vector<uint32_t> addrs;
};
std::mutex g_lookUpMutex;
std::map<std::string, std::shared_ptr<LookUp>> g_lookUps;
THostResolver g_resolver;

int Resolve(const char* name, std::vector<uint32_t>* addrs) {
  THostResolver r;
  {
    std::lock_guard<std::mutex> l(g_lookUpMutex);
    r = g_resolver;
  }
  if (r) return r(name, addrs);
  std::string official;
  int rc = posixnet::LookUpHost(name, addrs, &official);
  return rc < 0 ? -rc : 0;
}

// The look-up threads. A look-up cannot be interrupted, so a caller that gives up leaves its
// thread to finish alone; finished threads are joined as new ones start, and the rest when the
// process ends (before the wait objects they signal are gone).
class LookUpThreads {
 public:
  ~LookUpThreads() {
    std::lock_guard<std::mutex> l(m_);
    for (auto& h : helpers_) h.thread.join();
  }
  void Start(std::function<void()> body) {
    std::lock_guard<std::mutex> l(m_);
    for (auto it = helpers_.begin(); it != helpers_.end();) {
      if (it->finished->load()) {
        it->thread.join();
        it = helpers_.erase(it);
      } else {
        ++it;
      }
    }
    auto finished = std::make_shared<std::atomic<bool>>(false);
    helpers_.push_back(Helper{std::thread([body = std::move(body), finished] {
                                body();
                                finished->store(true);
                              }),
                              finished});
  }

 private:
  struct Helper {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex m_;
  std::vector<Helper> helpers_;
};

LookUpThreads& TheLookUpThreads() {
  static LookUpThreads threads;
  return threads;
}

std::shared_ptr<LookUp> StartLookUp(const std::string& name) {
  auto& threads = TheLookUpThreads();  // constructed before the look-up can signal anything
  std::lock_guard<std::mutex> l(g_lookUpMutex);
  auto& slot = g_lookUps[name];
  if (slot) return slot;
  auto job = std::make_shared<LookUp>();
  slot = job;
  try {
    threads.Start([job, name] {
      std::vector<uint32_t> addrs;
      int err = Resolve(name.c_str(), &addrs);
      {
        std::lock_guard<std::mutex> l(g_lookUpMutex);
        auto it = g_lookUps.find(name);
        if (it != g_lookUps.end() && it->second == job) g_lookUps.erase(it);
      }
      {
        std::lock_guard<std::mutex> l(job->m);
        job->error = err;
        job->addrs = std::move(addrs);
      }
      job->done.Set();
    });
  } catch (...) {
    g_lookUps.erase(name);
    std::lock_guard<std::mutex> jl(job->m);
    job->error = WSAENOBUFS;
    job->done.Set();
  }
  return job;
}

}  // namespace

int WSAStartup(WORD versionRequested, WSADATA* data) {
  if (!data) return WSAEFAULT;
  if ((versionRequested & 0xFF) < 1) return WSAVERNOTSUPPORTED;
  std::memset(data, 0, sizeof *data);
  data->wVersion = MAKEWORD(1, 1);
  data->wHighVersion = MAKEWORD(1, 1);
  std::strcpy(data->szDescription, "Tavrel sockets over POSIX");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 1024;
  data->iMaxUdpDg = 65467;
  g_startups.fetch_add(1);
  return 0;
}

int WSACleanup() {
  int n = g_startups.load();
  do {
    if (n <= 0) return Fail(WSANOTINITIALISED);
  } while (!g_startups.compare_exchange_weak(n, n - 1));
  if (n == 1) TheWatcher().Stop();
  return 0;
}

int WSAGetLastError() {
  return t_lastError;
}
void WSASetLastError(int error) {
  t_lastError = error;
}

SOCKET socket(int af, int type, int protocol) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED), INVALID_SOCKET;
  if (af != AF_INET) return Fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return Fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
  if (protocol != 0 && protocol != (type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP))
    return Fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
  int fd = posixnet::Socket(type == SOCK_STREAM);
  if (fd < 0) return Fail(-fd), INVALID_SOCKET;
  return Register(fd, type == SOCK_STREAM);
}

int closesocket(SOCKET h) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED);
  SockPtr s;
  {
    std::lock_guard<std::mutex> l(g_tableMutex);
    auto it = g_table.find(h);
    if (it == g_table.end()) return Fail(WSAENOTSOCK);
    s = std::move(it->second);
    g_table.erase(it);
    s->closed = true;
    // A call blocked on the socket is woken by the shutdown; the descriptor stays open until it
    // has left, so that its number cannot be reused under it.
    if (s->busy.load() > 0) posixnet::Shutdown(s->fd, 2);
  }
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
  if (r == -WSAEWOULDBLOCK) TheWatcher().Enable(s.Ptr(), FD_CONNECT | FD_WRITE, true);
  if (r != -WSAEWOULDBLOCK && s->mask != 0) {
    // With notifications on, a connect never completes inside the call: the outcome comes as FD_CONNECT.
    TheWatcher().ConnectEnded(s.Ptr(), r < 0 ? -r : 0);
    return Fail(WSAEWOULDBLOCK);
  }
  if (r < 0) return s.Failed(r);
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
  s->listening = true;
  TheWatcher().Enable(s.Ptr(), FD_ACCEPT);
  return 0;
}

SOCKET accept(SOCKET h, sockaddr* addr, int* addrlen) {
  Use s(h);
  if (!s) return s.Refuse(), INVALID_SOCKET;
  if (addr && (!addrlen || *addrlen < int(sizeof(sockaddr_in)))) return Fail(WSAEFAULT), INVALID_SOCKET;
  uint32_t a = 0;
  uint16_t p = 0;
  int fd = posixnet::Accept(s->fd, &a, &p, s->nonBlocking);
  TheWatcher().Enable(s.Ptr(), FD_ACCEPT);
  if (fd < 0) return s.Failed(fd), INVALID_SOCKET;
  if (addr) FromAddr(a, p, addr, addrlen);
  return Register(fd, true, true);
}

int send(SOCKET h, const char* buf, int len, int flags) {
  Use s(h);
  if (!s) return s.Refuse();
  if (!buf && len > 0) return Fail(WSAEFAULT);
  int r = posixnet::Send(s->fd, buf, len, flags & MSG_OOB, s->nonBlocking);
  if (r == -WSAEWOULDBLOCK) TheWatcher().Enable(s.Ptr(), FD_WRITE);
  return r < 0 ? s.Failed(r) : r;
}

int recv(SOCKET h, char* buf, int len, int flags) {
  Use s(h);
  if (!s) return s.Refuse();
  if (!buf && len > 0) return Fail(WSAEFAULT);
  int r = posixnet::Recv(s->fd, buf, len, flags & MSG_OOB, flags & MSG_PEEK, s->nonBlocking);
  TheWatcher().Enable(s.Ptr(), (flags & MSG_OOB) ? FD_OOB : FD_READ);
  if (r < 0) return s.Failed(r);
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

namespace {

bool BoolOption(int level, int name, posixnet::Option* o) {
  using posixnet::Option;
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
    if (!value || len < int(sizeof(linger))) return Fail(WSAEFAULT);
    linger l;
    std::memcpy(&l, value, sizeof l);
    r = posixnet::SetLinger(s->fd, l.l_onoff != 0, l.l_linger);
  } else if (level == SOL_SOCKET && name == SO_DONTLINGER) {
    int v;
    if (!ReadInt(value, len, &v)) return Fail(WSAEFAULT);
    r = posixnet::SetLinger(s->fd, v == 0, 0);
  } else {
    posixnet::Option o;
    if (!BoolOption(level, name, &o)) return Fail(WSAENOPROTOOPT);
    int v;
    if (!ReadInt(value, len, &v)) return Fail(WSAEFAULT);
    r = posixnet::SetOption(s->fd, o, v);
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
  if (*len < 4) return Fail(WSAEFAULT);
  int v = 0;
  int r = posixnet::GetOption(s->fd, o, &v);
  if (r < 0) return s.Failed(r);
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
    if (on == s->nonBlocking) return 0;
    int r = posixnet::SetNonBlocking(s->fd, on);
    if (r < 0) return s.Failed(r);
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
  if (r < 0) return s.Failed(r);
  *arg = uint32_t(r);
  return 0;
}

int getpeername(SOCKET h, sockaddr* name, int* namelen) {
  Use s(h);
  if (!s) return s.Refuse();
  uint32_t a;
  uint16_t p;
  int r = posixnet::PeerName(s->fd, &a, &p);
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
  if (mask != 0 && !s->nonBlocking) {
    int r = posixnet::SetNonBlocking(s->fd, true);
    if (r < 0) return s.Failed(r);
    s->nonBlocking = true;
  }
  if (mask == 0 && s->mask.load() == 0) return 0;
  TheWatcher().Set(s.Ptr(), hwnd, msg, mask);
  return 0;
}

hostent* WSALookUpHost(const char* name, TWaitable* abort, DWORD timeoutMs) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED), nullptr;
  if (!name) return Fail(WSAEFAULT), nullptr;
  uint32_t dotted;
  if (posixnet::ParseDotted(name, &dotted)) return t_host.Fill(name, {dotted});
  auto job = StartLookUp(name);
  TWaitable* objects[2] = {&job->done, abort};
  DWORD w = WaitForAny(objects, abort ? 2 : 1, timeoutMs);
  if (w == WAIT_OBJECT_0 + 1) return Fail(WSAEINTR), nullptr;
  if (w != WAIT_OBJECT_0) return Fail(WSATRY_AGAIN), nullptr;
  std::lock_guard<std::mutex> l(job->m);
  if (job->error != 0) return Fail(job->error), nullptr;
  if (job->addrs.empty()) return Fail(WSANO_DATA), nullptr;
  return t_host.Fill(name, job->addrs);
}

void WSASetHostResolver(THostResolver resolver) {
  std::lock_guard<std::mutex> l(g_lookUpMutex);
  g_resolver = std::move(resolver);
}

hostent* gethostbyname(const char* name) {
  return WSALookUpHost(name, nullptr);
}

hostent* gethostbyaddr(const char* addr, int len, int type) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED), nullptr;
  if (!addr || len < 4) return Fail(WSAEFAULT), nullptr;
  if (type != AF_INET) return Fail(WSAEAFNOSUPPORT), nullptr;
  uint32_t a;
  std::memcpy(&a, addr, 4);
  std::string name;
  int r = posixnet::LookUpAddress(a, &name);
  if (r < 0) return Fail(-r), nullptr;
  return t_host.Fill(name, {a});
}

namespace {

servent* FillServ(const std::string& name, const std::string& proto, uint16_t port) {
  t_serv.name = name;
  t_serv.proto = proto;
  t_serv.s = servent{t_serv.name.data(), t_serv.aliases, short(port), t_serv.proto.data()};
  return &t_serv.s;
}

protoent* FillProto(const std::string& name, int number) {
  t_proto.name = name;
  t_proto.p = protoent{t_proto.name.data(), t_proto.aliases, short(number)};
  return &t_proto.p;
}

}  // namespace

servent* getservbyname(const char* name, const char* proto) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED), nullptr;
  if (!name) return Fail(WSAEFAULT), nullptr;
  uint16_t port;
  std::string official, protoName;
  int r = posixnet::LookUpService(name, proto, &port, &official, &protoName);
  if (r < 0) return Fail(-r), nullptr;
  return FillServ(official, protoName, port);
}

servent* getservbyport(int port, const char* proto) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED), nullptr;
  std::string name, protoName;
  int r = posixnet::LookUpServicePort(uint16_t(port), proto, &name, &protoName);
  if (r < 0) return Fail(-r), nullptr;
  return FillServ(name, protoName, uint16_t(port));
}

protoent* getprotobyname(const char* name) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED), nullptr;
  if (!name) return Fail(WSAEFAULT), nullptr;
  int number;
  std::string official;
  int r = posixnet::LookUpProtocol(name, &number, &official);
  if (r < 0) return Fail(-r), nullptr;
  return FillProto(official, number);
}

protoent* getprotobynumber(int number) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED), nullptr;
  std::string name;
  int r = posixnet::LookUpProtocolNumber(number, &name);
  if (r < 0) return Fail(-r), nullptr;
  return FillProto(name, number);
}

int gethostname(char* name, int namelen) {
  if (g_startups.load() <= 0) return Fail(WSANOTINITIALISED);
  if (!name || namelen <= 0) return Fail(WSAEFAULT);
  int r = posixnet::HostName(name, size_t(namelen));
  return r < 0 ? Fail(-r) : 0;
}

uint32_t inet_addr(const char* cp) {
  uint32_t a;
  return posixnet::ParseAddress(cp, &a) ? a : INADDR_NONE;
}

char* inet_ntoa(in_addr in) {
  thread_local char buf[16];
  posixnet::FormatAddress(in.s_addr, buf, sizeof buf);
  return buf;
}
