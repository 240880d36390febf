/*
 * Supplies local seconds from a replaceable source or the system clock; one mutex guards both, so
 * a source must not call these functions itself.
 */
#include "pages/LocalClock.h"

#include <ctime>
#include <mutex>

namespace {

std::mutex g_mutex;
TSecondsSource g_source;

int64_t RealLocalSeconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // At UTC+1, 1000 becomes 4600.
  return int64_t(now) + local.tm_gmtoff;
}

}  // namespace

int64_t LocalSeconds() {
  std::lock_guard<std::mutex> l(g_mutex);
  return g_source ? g_source() : RealLocalSeconds();
}

void SetLocalSecondsSource(TSecondsSource source) {
  std::lock_guard<std::mutex> l(g_mutex);
  g_source = std::move(source);
}
