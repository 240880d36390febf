/*
 * Samples a thread's entry in /proc about once a millisecond until the system call number found
 * there belongs to the wanted kind of call.
 */
#include "support/ThreadProbe.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

bool IsCall(long number, BlockingCall call) {
  switch (call) {
    case BlockingCall::Receive:
      return number == SYS_recvfrom || number == SYS_recvmsg;
    case BlockingCall::Poll:
      return number == SYS_poll || number == SYS_ppoll;
    case BlockingCall::Accept:
      return number == SYS_accept || number == SYS_accept4;
    case BlockingCall::Futex:
      return number == SYS_futex;
  }
  return false;
}

// The number of the system call thread tid is blocked in, or -1 (running, or in user space).
long CurrentCall(int32_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
  std::string first;
  // The entry reads "running" for a thread that is not blocked and starts with -1 for one blocked
  // outside a system call; neither begins with a digit.
  if (!(in >> first) || first.empty() || first[0] < '0' || first[0] > '9') return -1;
  return std::stol(first);
}

}  // namespace

int32_t CurrentThreadId() {
  return int32_t(syscall(SYS_gettid));
}

// True describes one sample: the thread may leave the call right afterwards.
bool WaitUntilBlockedIn(int32_t tid, BlockingCall call, uint32_t timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (IsCall(CurrentCall(tid), call)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}
