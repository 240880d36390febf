/*
 * Fills the queue of a loopback listener that never accepts by opening connections until one no
 * longer completes.
 */
#include "BlackHole.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackListener.h"

namespace {

// A non-blocking connect: true when it completed within the wait.
bool ConnectsWithin(int fd, const sockaddr_in& sa, int ms) {
  if (connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return true;
  if (errno != EINPROGRESS) return false;
  pollfd p{fd, POLLOUT, 0};
  return poll(&p, 1, ms) == 1;
}

}  // namespace

BlackHole::BlackHole() {
  listenFd_ = ListenOnLoopback(0, &port_);
  if (listenFd_ < 0) return;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port_);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Each of up to 16 connects gets 100 ms. The first that stays pending sets ready_ and ends the
  // loop; it is kept with the others until the destructor.
  for (int i = 0; i < 16 && !ready_; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    fillers_.push_back(fd);
    ready_ = !ConnectsWithin(fd, sa, 100);
  }
}

BlackHole::~BlackHole() {
  for (int fd : fillers_) close(fd);
  if (listenFd_ >= 0) close(listenFd_);
}
