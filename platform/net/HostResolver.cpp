/*
 * Runs host look-ups on background threads and lets callers for the same name share one job.
 * StartLookUp returns the job in the table or adds one; its thread resolves the name, takes the
 * job out of the table, stores the result and then sets the done event. One mutex guards the table
 * and the replaceable resolver, and each job has its own for its result.
 */
#include "platform/net/HostResolver.h"

#include <pthread.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include "platform/net/PosixNet.h"

namespace winsock {

namespace {

std::mutex g_lookUpMutex;
std::map<std::string, std::shared_ptr<LookUp>> g_lookUps;
THostResolver g_resolver;

int Resolve(const char* name, std::vector<uint32_t>* addrs) {
  THostResolver r;
  {
    // The resolver is copied under the lock and called outside it, so a slow look-up holds up
    // nobody else.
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
      // A set flag means the body is over, so the join is short. It also cannot deadlock with
      // StartLookUp, which holds the table lock here: that thread no longer needs it.
      if (it->finished->load()) {
        it->thread.join();
        it = helpers_.erase(it);
      } else {
        ++it;
      }
    }
    // Shared with the thread, because the Helper itself moves when the vector grows.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    helpers_.push_back(Helper{std::thread([body = std::move(body), finished] {
                                pthread_setname_np(pthread_self(), "WinSockLookUp");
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

}  // namespace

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
        // Removed before the result is published, so later callers start a new look-up; results
        // are not cached.
        if (it != g_lookUps.end() && it->second == job) g_lookUps.erase(it);
      }
      {
        std::lock_guard<std::mutex> l(job->m);
        job->error = err;
        job->addrs = std::move(addrs);
      }
      // Set last, so that a woken waiter finds the error and addresses in place.
      job->done.Set();
    });
  } catch (...) {
    // The thread did not start: the entry must go, or the name would keep this failed job.
    g_lookUps.erase(name);
    std::lock_guard<std::mutex> jl(job->m);
    job->error = WSAENOBUFS;
    job->done.Set();
  }
  return job;
}

}  // namespace winsock

// An empty resolver brings back the system look-up.
void WSASetHostResolver(THostResolver resolver) {
  std::lock_guard<std::mutex> l(winsock::g_lookUpMutex);
  winsock::g_resolver = std::move(resolver);
}
