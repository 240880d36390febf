#pragma once
// Makes every file write of this process fail beyond a size (EFBIG) while it lives: a disk that
// fills up in the middle of a write. The signal such a write raises is ignored meanwhile, and put back
// as it was afterwards.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t bytes) {
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    if (signal_ != SIG_ERR) std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool Ok() const { return ok_; }

 private:
  rlimit saved_{};
  void (*signal_)(int) = SIG_ERR;
  bool ok_ = false;
};
