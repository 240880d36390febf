/*
 * Serves raw TCP on loopback from one background thread, with a handler deciding the replies.
 * Serve holds one connection at a time, records what arrives in received_ and gathers unanswered
 * bytes in pending. Answer offers those to the handler and sends the results through SendPieces
 * until more input is needed or a reply asks for a close, a reset or silence. The mutex covers
 * received_ and replies_, which test threads read; the handler runs without it.
 */
#include "ScriptServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "LoopbackListener.h"

namespace {

// Waits (bounded) until what was sent has been acknowledged, so that the next piece travels in
// a segment of its own.
void WaitSent(int fd) {
  // SIOCOUTQ gives the bytes the peer has not yet acknowledged. 200 rounds of 200 microseconds
  // bound the wait to roughly 40 ms.
  for (int i = 0; i < 200; ++i) {
    int unsent = 0;
    if (ioctl(fd, SIOCOUTQ, &unsent) != 0 || unsent == 0) break;
    usleep(200);
  }
  usleep(2000);
}

void Abort(int fd) {
  // Lingering for zero seconds makes close drop unsent data and send a reset instead of an orderly
  // end.
  linger l{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd);
}

}  // namespace

ScriptServer::ScriptServer(Handler handler, std::chrono::milliseconds lifetime)
    : handler_(std::move(handler)), deadline_(std::chrono::steady_clock::now() + lifetime) {
  listenFd_ = ListenOnLoopback(4, &port_);
  if (listenFd_ < 0) throw std::runtime_error("ScriptServer: listen");
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  thread_ = std::thread([this] { Serve(); });
}

ScriptServer::~ScriptServer() {
  Stop();
  close(listenFd_);
  close(wakeFd_);
}

void ScriptServer::Stop() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
}

size_t ScriptServer::Connections() {
  std::lock_guard<std::mutex> l(m_);
  return received_.size();
}

// Connections are numbered from 0 in the order accepted. An unknown number gives an empty string,
// as does a connection that has sent nothing.
std::string ScriptServer::Received(size_t connection) {
  std::lock_guard<std::mutex> l(m_);
  return connection < received_.size() ? received_[connection] : std::string();
}

// n is a total over the server's whole life and all its connections, not the number of replies
// since the call.
bool ScriptServer::WaitForReplies(size_t n, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> l(m_);
  return cv_.wait_for(l, timeout, [&] { return replies_ >= n; });
}

bool ScriptServer::SendPieces(int conn, const Reply& reply) {
  size_t from = 0;
  // Splits are offsets into the reply, not lengths: 3 and 7 in a 10-byte reply send pieces of 3, 4
  // and 3 bytes. Cuts that do not advance or lie past the end are skipped, so an empty reply sends
  // nothing.
  std::vector<size_t> cuts = reply.splits;
  cuts.push_back(reply.bytes.size());
  for (size_t cut : cuts) {
    if (cut <= from || cut > reply.bytes.size()) continue;
    if (from > 0) WaitSent(conn);
    // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would by default
    // end the test process.
    if (send(conn, reply.bytes.data() + from, cut - from, MSG_NOSIGNAL) < 0) return false;
    from = cut;
  }
  return true;
}

ScriptServer::After ScriptServer::Answer(int conn, std::string& pending, size_t connection) {
  while (!pending.empty()) {
    Reply r = handler_(pending, connection);
    if (r.consume == 0 && r.bytes.empty() && r.after == After::Keep) return After::Keep;  // wait for more
    // What remains may hold the next request, so the loop goes round again. A reply that keeps the
    // connection must consume something, or the handler is given the same bytes again.
    pending.erase(0, std::min(r.consume, pending.size()));
    bool sent = SendPieces(conn, r);
    {
      std::lock_guard<std::mutex> l(m_);
      ++replies_;
    }
    cv_.notify_all();
    if (!sent) return After::Close;
    if (r.after != After::Keep) {
      // Gives the reply time to arrive first, as a reset would discard whatever is still queued.
      if (r.after != After::Silence) WaitSent(conn);
      return r.after;
    }
  }
  return After::Keep;
}

void ScriptServer::Serve() {
  int conn = -1;
  bool silent = false;
  std::string pending;
  auto end = [&](After how) {
    if (conn < 0) return;
    if (how == After::Reset) {
      Abort(conn);
    } else {
      shutdown(conn, SHUT_WR);
      close(conn);
    }
    conn = -1;
  };
  char buf[4096];
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p[3] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {conn, POLLIN, 0}};
    int n = poll(p, conn >= 0 ? 3 : 2, int(std::min<int64_t>(left.count(), 100)));
    if (n < 0 && errno != EINTR) break;
    if (p[0].revents) break;
    if (p[1].revents & POLLIN) {
      int c = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        // The newcomer replaces the old connection and starts with no leftover bytes and no
        // silence.
        end(After::Close);
        conn = c;
        int one = 1;
        setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        pending.clear();
        silent = false;
        std::lock_guard<std::mutex> l(m_);
        received_.emplace_back();
      }
    }
    if (conn >= 0 && (p[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      ssize_t got = recv(conn, buf, sizeof buf, 0);
      if (got <= 0) {
        end(After::Close);
        continue;
      }
      size_t index;
      {
        std::lock_guard<std::mutex> l(m_);
        // The current connection is the latest one accepted, so its record is the last.
        index = received_.size() - 1;
        received_[index].append(buf, size_t(got));
      }
      // In silence, input is still read and recorded but no longer reaches the handler, and the
      // peer's close is still noticed.
      if (silent) continue;
      pending.append(buf, size_t(got));
      After a = Answer(conn, pending, index);
      if (a == After::Close || a == After::Reset) end(a);
      if (a == After::Silence) silent = true;
    }
  }
  end(After::Close);
}
