#pragma once
// Host look-ups on threads of their own, so that a caller can give up on one (time-out or abort
// event) while the resolver goes on; callers asking for the same name meanwhile share one look-up.
// The resolver can be replaced (WSASetHostResolver). Any thread.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Threads.h"
#include "platform/net/WinSock.h"

namespace winsock {

// A host look-up in flight.
struct LookUp {
  TEventSemaphore done{true, false};
  std::mutex m;
  int error = 0;
  std::vector<uint32_t> addrs;
};

// The look-up of name, started now or already in flight; its done event is set when it ends.
std::shared_ptr<LookUp> StartLookUp(const std::string& name);

}  // namespace winsock
