/*
 * A background thread floods the most recently accepted client with filler bytes until the
 * destructor wakes it. One poll call watches the wake pipe, the listener and the client's
 * writability, so the thread sleeps while the client takes no more data. The counters are atomic
 * because tests read them while the thread runs.
 */
#include "StreamingPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "LoopbackListener.h"

TStreamingPeer::TStreamingPeer() {
  listen_ = ListenOnLoopback(8, &port_);
  if (listen_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("TStreamingPeer: listen");
  thread_ = std::thread([this] { Run(); });
}

TStreamingPeer::~TStreamingPeer() {
  // The byte makes the wake pipe readable, which ends Run; the descriptors are closed only after
  // the join, since the thread polls them until then.
  char c = 0;
  (void)!write(wake_[1], &c, 1);
  thread_.join();
  close(listen_);
  close(wake_[0]);
  close(wake_[1]);
}

// One connection at a time: the client reconnects only after closing the one before.
void TStreamingPeer::Run() {
  char junk[4096];
  for (int i = 0; i < int(sizeof junk); ++i) junk[i] = char('A' + i % 26);
  int conn = -1;
  for (;;) {
    pollfd p[3] = {{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}, {conn, POLLOUT, 0}};
    if (poll(p, conn >= 0 ? 3 : 2, -1) < 0) continue;
    if (p[0].revents) break;
    if (p[1].revents & POLLIN) {
      int fresh = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fresh >= 0) {
        if (conn >= 0) close(conn);
        conn = fresh;
        written_ = 0;
        ++connections_;
      }
      continue;
    }
    if (conn >= 0 && p[2].revents) {
      ssize_t n = send(conn, junk, sizeof junk, MSG_NOSIGNAL);
      if (n > 0) {
        written_ += uint64_t(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        close(conn);  // reset or closed by the client
        conn = -1;
        ++closed_;
      }
    }
  }
  if (conn >= 0) close(conn);
}
