/*
 * Plays a PLC on a loopback port, serving one client at a time from a table of 16-bit registers. A
 * thread runs Serve, which cuts the incoming bytes into requests and hands each to Handle; that
 * one logs it, takes the next script, checks the request, and sends the reply from Answer through
 * SendPieces. Tests push scripts to bend single replies, so a script has to be queued before the
 * request it is meant for arrives. Scripts, registers, the log and the counters are shared with
 * the test's threads under m_. The client must live in the same process, because delivery is
 * checked on its own socket.
 */
#include "support/CampServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Written from the protocol on its own, not shared with the client, so that the two check each other.
uint16_t Sum(const std::string& s, size_t from, size_t to) {
  unsigned sum = 0;
  // The cast keeps bytes from 0x80 up positive where char is signed.
  for (size_t i = from; i < to; ++i) sum += static_cast<unsigned char>(s[i]);
  return uint16_t(sum & 0xFFFF);
}

std::string Hex(unsigned value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", width, value);
  return text;
}

bool IsUpperHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// width upper-case hex digits at pos, or -1.
long HexAt(const std::string& s, size_t pos, size_t width) {
  if (pos + width > s.size()) return -1;
  long v = 0;
  for (size_t i = pos; i < pos + width; ++i) {
    if (!IsUpperHex(s[i])) return -1;
    // For "1F" v becomes 1 and then 1 * 16 + 15 = 31.
    v = v * 16 + (s[i] <= '9' ? s[i] - '0' : s[i] - 'A' + 10);
  }
  return v;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
}

// The descriptor of this process that is the other end of conn (the client under test), or -1.
int FindPeerDescriptor(int conn) {
  sockaddr_in local{}, peer{};
  socklen_t len = sizeof local;
  if (getsockname(conn, reinterpret_cast<sockaddr*>(&local), &len) != 0) return -1;
  len = sizeof peer;
  if (getpeername(conn, reinterpret_cast<sockaddr*>(&peer), &len) != 0) return -1;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int found = -1;
  while (dirent* e = readdir(dir)) {
    int fd = std::atoi(e->d_name);
    if (fd <= 2 || fd == conn) continue;
    sockaddr_in a{}, b{};
    socklen_t la = sizeof a, lb = sizeof b;
    // The length check drops sockets of other address families, whose addresses have a different
    // size.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &la) != 0 || la != sizeof a) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&b), &lb) != 0 || lb != sizeof b) continue;
    // The client's socket has the same two addresses as conn, but swapped.
    if (SameAddress(a, peer) && SameAddress(b, local)) {
      found = fd;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Length, digits and sum check of one request from "[" to "]".
bool Valid(const std::string& r) {
  // 20 is the shortest frame: two brackets, 2 digits of command, 6 zeros, 4 of address, 2 of count
  // and 4 of sum.
  if (r.size() < 20 || r.front() != '[' || r.back() != ']') return false;
  const std::string cmd = r.substr(1, 2);
  size_t sumAt = r.size() - 5;
  // HexAt gives -1 for anything but upper-case hex, and no sum equals that.
  if (HexAt(r, sumAt, 4) != Sum(r, 1, sumAt)) return false;
  if (cmd == "02") {
    long n = HexAt(r, 15, 2);
    if (r.compare(3, 12, std::string(12, '0')) != 0 || n < 10) return false;
    size_t data = size_t(n - 10);
    return r.size() == 28 + data && HexAt(r, 17, 2) >= 0 && r.compare(19 + data, 4, "????") == 0;
  }
  if (r.compare(3, 6, "000000") != 0 || HexAt(r, 9, 4) < 0) return false;
  long n = HexAt(r, 13, 2);
  // The count is fixed at 1 here; the number of registers wanted follows as four digits.
  if (cmd == "04") return r.size() == 24 && n == 1 && HexAt(r, 15, 4) >= 0;
  if (cmd == "06") {
    // Four digits for each register: n = 2 makes 28 characters.
    if (n < 0 || r.size() != 20 + 4 * size_t(n)) return false;
    for (long i = 0; i < n; ++i)
      if (HexAt(r, 15 + 4 * size_t(i), 4) < 0) return false;
    return true;
  }
  return false;
}

std::string ErrorReply(const std::string& request) {
  // The request may be malformed, so command and address are copied only if it is long enough to
  // hold them.
  std::string cmd = request.size() >= 3 ? request.substr(1, 2) : "00";
  std::string addr = request.size() >= 13 ? request.substr(9, 4) : "0000";
  return CampServer::Frame(cmd + "F00000" + addr + "00");
}

}  // namespace

std::string CampServer::Frame(const std::string& body) {
  // The sum covers the body without the brackets: "A1" gives 0x41 + 0x31 = 0x72, so the frame is
  // "[A10072]".
  return "[" + body + Hex(Sum(body, 0, body.size()), 4) + "]";
}

CampServer::CampServer(std::chrono::seconds lifetime)
    : deadline_(std::chrono::steady_clock::now() + lifetime) {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port was left at 0, so the system picks a free one and getsockname tells which.
  if (bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listen_, 4) != 0 ||
      getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    std::perror("CampServer");
    std::abort();
  }
  port_ = ntohs(a.sin_port);
  // Started last, when the sockets, pipe and deadline it uses are all set.
  thread_ = std::thread([this] { Serve(); });
}

CampServer::~CampServer() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  // Ends the poll in Serve at once instead of after its timeout. The join has to come before the
  // closes, since the thread still uses these descriptors.
  char c = 1;
  (void)!write(wake_[1], &c, 1);
  thread_.join();
  close(listen_);
  close(wake_[0]);
  close(wake_[1]);
}

void CampServer::Push(Script script) {
  std::lock_guard<std::mutex> lock(m_);
  scripts_.push_back(std::move(script));
}

void CampServer::SetRegister(int32_t address, uint16_t value) {
  std::lock_guard<std::mutex> lock(m_);
  // The address wraps at 16 bits: 65537 is register 1.
  registers_[size_t(address) & 0xFFFF] = value;
}

uint16_t CampServer::Register(int32_t address) {
  std::lock_guard<std::mutex> lock(m_);
  return registers_[size_t(address) & 0xFFFF];
}

std::vector<std::string> CampServer::Requests() {
  std::lock_guard<std::mutex> lock(m_);
  return requests_;
}

int CampServer::BadRequests() {
  std::lock_guard<std::mutex> lock(m_);
  return bad_;
}

bool CampServer::WaitForHandled(size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(m_);
  // handled_ counts from the server's start, so n is a total and not the number of further
  // requests.
  return cv_.wait_for(lock, timeout, [&] { return handled_ >= n; });
}

void CampServer::Serve() {
  auto running = [this] {
    std::lock_guard<std::mutex> lock(m_);
    return !stop_ && std::chrono::steady_clock::now() < deadline_;
  };
  int conn = -1;
  std::string pending;
  while (running()) {
    // Either the listener or the open connection is watched, so a second client waits until the
    // first is closed.
    pollfd fds[2] = {{wake_[0], POLLIN, 0}, {conn >= 0 ? conn : listen_, POLLIN, 0}};
    // The 100 ms limit lets running() notice the deadline on an idle connection.
    if (poll(fds, 2, 100) <= 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    if (conn < 0) {
      conn = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      int on = 1;
      if (conn >= 0) setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      // Looked up once per connection, and sent_ restarts with it because the client's byte count
      // does too.
      peer_ = conn >= 0 ? FindPeerDescriptor(conn) : -1;
      sent_ = 0;
      pending.clear();
      continue;
    }
    char buf[2048];
    ssize_t got = recv(conn, buf, sizeof buf, 0);
    if (got <= 0) {
      close(conn);
      conn = -1;
      continue;
    }
    pending.append(buf, size_t(got));
    // every "]" ends one request; what came before it since the last one is that request
    for (size_t end; conn >= 0 && (end = pending.find(']')) != std::string::npos;) {
      std::string request = pending.substr(0, end + 1);
      pending.erase(0, end + 1);
      if (!Handle(conn, request)) {
        close(conn);
        conn = -1;
      }
    }
  }
  if (conn >= 0) close(conn);
}

bool CampServer::Handle(int conn, const std::string& request) {
  Script script;
  {
    // Released before Answer, which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(m_);
    requests_.push_back(request);
    if (!scripts_.empty()) {
      script = std::move(scripts_.front());
      scripts_.pop_front();
    }
  }
  bool ok = Valid(request);
  std::string reply = ok ? Answer(request, &ok) : std::string();
  if (!ok || script.action == Action::Error) reply = ErrorReply(request);
  // A scripted reply replaces even an error reply.
  if (!script.reply.empty()) reply = script.reply;
  bool keep = true;
  // Close drops the connection without a reply, whereas Silence sends nothing and keeps it open.
  if (script.action == Action::Close)
    keep = false;
  else if (script.action != Action::Silence)
    keep = SendPieces(conn, script.before + reply + script.after, script.splits);
  std::lock_guard<std::mutex> lock(m_);
  if (!ok) ++bad_;
  // Counted after sending, so a test woken by WaitForHandled knows that the reply has been dealt
  // with.
  ++handled_;
  cv_.notify_all();
  return keep;
}

std::string CampServer::Answer(const std::string& r, bool* ok) {
  const std::string cmd = r.substr(1, 2);
  // Strips the brackets and the four sum digits, which Frame then adds again.
  if (cmd == "02") return Frame(r.substr(1, r.size() - 6));  // echoed
  unsigned address = unsigned(HexAt(r, 9, 4));
  std::lock_guard<std::mutex> lock(m_);
  if (cmd == "04") {
    unsigned count = unsigned(HexAt(r, 15, 4));
    // The reply has only two digits for the count, so 255 registers are the limit.
    if (count > 0xFF) {
      *ok = false;
      return {};
    }
    std::string body = "04000000" + Hex(address, 4) + Hex(count, 2);
    for (unsigned i = 0; i < count; ++i) body += Hex(registers_[(address + i) & 0xFFFF], 4);
    return Frame(body);
  }
  unsigned count = unsigned(HexAt(r, 13, 2));
  for (unsigned i = 0; i < count; ++i) registers_[(address + i) & 0xFFFF] = uint16_t(HexAt(r, 15 + 4 * i, 4));
  return Frame("06000000" + Hex(address, 4) + "01" + Hex(count, 4));
}

bool CampServer::SendPieces(int conn, const std::string& bytes, const std::vector<size_t>& splits) {
  size_t from = 0;
  std::vector<size_t> cuts;
  for (size_t s : splits)
    if (s > 0 && s < bytes.size()) cuts.push_back(s);
  cuts.push_back(bytes.size());
  for (size_t cut : cuts) {
    // Splits are offsets into the whole text and must ascend; repeats are skipped. Ten bytes with
    // splits 3, 3 and 20 go out as 3 and 7.
    if (cut <= from) continue;
    if (send(conn, bytes.data() + from, cut - from, MSG_NOSIGNAL) != ssize_t(cut - from)) return false;
    sent_ += cut - from;
    from = cut;
    // the last piece need only reach the client; the others are read before the next is sent
    if (!WaitDelivered(cut < bytes.size())) return false;
  }
  return true;
}

bool CampServer::WaitDelivered(bool read) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    {
      std::lock_guard<std::mutex> lock(m_);
      // Lets the destructor's join finish without waiting out the five seconds.
      if (stop_) return false;
    }
    // the client's socket has received all we sent, and its owner has read it
    tcp_info info{};
    socklen_t len = sizeof info;
    int unread = 0;
    // Also fails if no client socket was found, which ends the connection.
    if (getsockopt(peer_, IPPROTO_TCP, TCP_INFO, &info, &len) != 0 || ioctl(peer_, FIONREAD, &unread) != 0)
      return false;
    // Both tests are needed: an empty receive buffer could also mean that the bytes have not
    // arrived yet.
    if (info.tcpi_bytes_received >= sent_ && (!read || unread == 0)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(50));  // polling interval
  }
  return false;
}
