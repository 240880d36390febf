/*
 * Turns socket readiness into window messages on one background thread. Set subscribes a socket
 * and starts the thread when needed; Loop gathers the sockets worth watching, polls them and lets
 * Translate decide what to post. An event is disarmed when it is posted and armed again through
 * Enable, so lasting readiness doesn't flood the window. The mutex guards the socket list and the
 * notification fields, but is released while polling and posting.
 */
#include "platform/net/SocketWatcher.h"

#include <pthread.h>

#include <algorithm>

#include "platform/window/Window.h"

namespace winsock {

void Watcher::Set(const SockPtr& s, HWND hwnd, UINT msg, uint32_t mask) {
  {
    std::lock_guard<std::mutex> l(m_);
    s->hwnd = hwnd;
    s->msg = msg;
    s->mask = mask;
    s->enabled = mask;
    s->ended = false;
    // A socket already listed keeps its single entry, so a second subscription just replaces the
    // window, message and mask.
    auto it = std::find(socks_.begin(), socks_.end(), s);
    if (mask == 0) {
      if (it != socks_.end()) socks_.erase(it);
    } else if (it == socks_.end()) {
      socks_.push_back(s);
    }
    if (mask != 0 && !thread_.joinable()) Launch();
  }
  // Wake takes the same non-recursive mutex, so it has to run after the scope above has released
  // it.
  Wake();
}

void Watcher::Enable(const SockPtr& s, uint32_t events, bool connecting) {
  if (s->mask.load() == 0) return;
  {
    std::lock_guard<std::mutex> l(m_);
    // Tested again under the lock, because Set may have cleared the mask since the first look.
    if (s->mask == 0) return;
    s->enabled |= events & s->mask;
    if (connecting) s->connecting = true;
  }
  Wake();
}

void Watcher::ConnectEnded(const SockPtr& s, int err) {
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
  // Besides arming FD_WRITE, this wakes the thread so that its next poll includes the newly
  // connected socket.
  if (err == 0) Enable(s, FD_WRITE);
}

void Watcher::Stop() {
  std::thread t;
  {
    std::lock_guard<std::mutex> l(m_);
    stop_ = true;
    socks_.clear();
    // The thread is moved out so that it can be joined without the lock, which Loop needs in order
    // to see stop_. The wake descriptor is closed only after the join, since the thread polls it
    // until then; clearing stop_ lets a later Set launch a new thread.
    t = std::move(thread_);
  }
  Wake();
  if (t.joinable()) t.join();
  std::lock_guard<std::mutex> l(m_);
  if (wake_ >= 0) posixnet::Close(wake_);
  wake_ = -1;
  stop_ = false;
}

void Watcher::Launch() {
  if (wake_ < 0) wake_ = posixnet::WakeCreate();
  thread_ = std::thread([this] { Loop(); });
}

void Watcher::Wake() {
  std::lock_guard<std::mutex> l(m_);
  if (wake_ >= 0) posixnet::WakeSignal(wake_);
}

uint32_t Watcher::Wanted(const Sock& s) {
  if (s.ended || (!s.connecting && !s.connected && !s.listening)) return 0;
  uint32_t w = posixnet::kPeerClosed;
  // The end of a connect shows as writability, whatever events are enabled; the others have to
  // wait for it.
  if (s.connecting) return w | posixnet::kWritable;
  if (s.enabled & (FD_READ | FD_ACCEPT)) w |= posixnet::kReadable;
  if (s.enabled & FD_WRITE) w |= posixnet::kWritable;
  if (s.enabled & FD_OOB) w |= posixnet::kUrgent;
  return w;
}

void Watcher::Translate(Sock& s, unsigned got, std::vector<Post>& out) {
  SOCKET h = s.handle;
  auto post = [&](WORD ev, WORD err) {
    if (s.mask & ev) out.push_back(Post{s.hwnd, s.msg, h, ev, err});
  };
  if (s.connecting) {
    if (!(got & (posixnet::kWritable | posixnet::kFailed | posixnet::kHangUp))) return;
    int err = 0;
    // Writability alone doesn't mean success: the pending error tells, with 0 for connected.
    posixnet::GetOption(s.fd, posixnet::Option::Error, &err);
    s.connecting = false;
    s.connected = err == 0;
    post(FD_CONNECT, WORD(err));
    if (err != 0) {
      s.ended = true;
      return;
    }
    // Otherwise hang-up bits that came with the connect's end could post FD_CLOSE in this same
    // pass.
    got &= ~unsigned(posixnet::kHangUp | posixnet::kPeerClosed);
  }
  if ((got & posixnet::kUrgent) && (s.enabled & FD_OOB)) {
    s.enabled &= ~uint32_t(FD_OOB);
    post(FD_OOB, 0);
  }
  // End of stream also polls as readable, so only a byte count above zero stands for data.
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
  // Unread data holds the close back: with 10 bytes left, pending is true and FD_CLOSE waits for a
  // pass after they are read.
  bool closedByPeer = (got & (posixnet::kPeerClosed | posixnet::kHangUp | posixnet::kFailed)) && !pending;
  if (closedByPeer) {
    int err = 0;
    posixnet::GetOption(s.fd, posixnet::Option::Error, &err);
    s.ended = true;
    post(FD_CLOSE, WORD(err));
  }
}

void Watcher::Loop() {
  pthread_setname_np(pthread_self(), "WinSockWatch");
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
      // Slot 0 is the wake descriptor, so held[i] belongs to items[i + 1].
      items.push_back({wake, posixnet::kReadable, 0});
      for (auto& s : socks_) {
        uint32_t w = Wanted(*s);
        if (w == 0) continue;
        // This reference keeps the descriptor open during the unlocked poll, even if the socket is
        // closed meanwhile.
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
        // The socket may have been closed or unsubscribed during the poll; its result is then
        // dropped.
        if (s.mask == 0 || s.closed || items[i + 1].got == 0) continue;
        Translate(s, items[i + 1].got, posts);
      }
    }
    for (auto& p : posts) PostMessage(p.hwnd, p.msg, WPARAM(p.handle), WSAMAKESELECTREPLY(p.event, p.error));
  }
}

Watcher& TheWatcher() {
  static Watcher w;
  return w;
}

}  // namespace winsock
