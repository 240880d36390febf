/*
 * Maps socket handles to shared records and keeps a record alive while calls use it. Register
 * issues a handle, a Use then pins the record for the length of a call, and Unregister removes it
 * from the table without waiting for those pins. One mutex covers the table and the handle
 * counter, while the last error belongs to each thread.
 */
#include "platform/net/SocketTable.h"

#include <mutex>
#include <unordered_map>

namespace winsock {

namespace {

thread_local int t_lastError = 0;
std::atomic<int> g_startups{0};
std::mutex g_tableMutex;
std::unordered_map<SOCKET, SockPtr> g_table;
SOCKET g_nextHandle = 0x100;

}  // namespace

bool Started() {
  return g_startups.load() > 0;
}

void CountStartup() {
  g_startups.fetch_add(1);
}

int CountCleanup() {
  int n = g_startups.load();
  // A failed exchange reloads n, so racing cleanups get different counts: from 2, one gets 2 and
  // the other 1.
  do {
    if (n <= 0) return 0;
  } while (!g_startups.compare_exchange_weak(n, n - 1));
  return n;
}

int Fail(int code) {
  t_lastError = code;
  return SOCKET_ERROR;
}

int LastError() {
  return t_lastError;
}

SOCKET Register(int fd, bool stream, bool connected) {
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

SockPtr Unregister(SOCKET h) {
  std::lock_guard<std::mutex> l(g_tableMutex);
  auto it = g_table.find(h);
  if (it == g_table.end()) return nullptr;
  SockPtr s = std::move(it->second);
  g_table.erase(it);
  // Set before the shutdown, so a call woken by it finds the flag and can report WSAEINTR.
  s->closed = true;
  // A call blocked on the socket is woken by the shutdown; the descriptor stays open until it
  // has left, so that its number cannot be reused under it.
  if (s->busy.load() > 0) posixnet::Shutdown(s->fd, 2);
  return s;
}

Use::Use(SOCKET h) {
  if (!Started()) {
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

Use::~Use() {
  if (s_) s_->busy.fetch_sub(1);
}

}  // namespace winsock
