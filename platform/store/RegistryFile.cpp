#include "platform/store/RegistryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace regfile {

namespace {

std::string g_lastError;

// Coarse file timestamps advance in steps of a kernel tick (up to 10 ms); a margin above that.
constexpr long long kTimestampGrainNs = 50'000'000;

// What tells one version of the file from another: every writer replaces it by a rename, so a
// change gives a new inode; size and modification time catch an edit in place.
struct TIdentity {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtimeSec = 0, mtimeNsec = 0;
  bool operator==(const TIdentity&) const = default;
};

TIdentity IdentityOf(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The parsed file, kept while its identity is unchanged. A file that cannot be parsed is kept as
// such too, so that it is not parsed again at every call.
struct TCache {
  bool valid = false;
  // Read within the file system's timestamp granularity of its last change: an edit in place to
  // the same size could keep the modification time, so it is read again at the next call.
  bool recent = false;
  std::string path;
  TIdentity id;
  LSTATUS status = ERROR_SUCCESS;
  std::string error;
  TRegKeyNode tree;
} g_cache;

// A batch: the file lock held and the changes kept in the cached tree until the end.
struct TBatch {
  int depth = 0;
  int lock = -1;
  std::string path;
  LSTATUS status = ERROR_SUCCESS;
  bool changed = false;
} g_batch;

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// recent: the file changed within the timestamp granularity before it was read.
LSTATUS Read(const std::string& path, TRegKeyNode& root, TIdentity& id, bool& recent) {
  root = TRegKeyNode{};
  id = TIdentity{};
  recent = false;
  // Non-blocking, so a pipe or device in the file's place is refused instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) {
      g_lastError.clear();
      return ERROR_SUCCESS;
    }
    g_lastError = ErrnoText("cannot open", path);
    return ERROR_ACCESS_DENIED;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    g_lastError = path + ": not a regular file";
    ::close(fd);
    return ERROR_BADDB;  // kept as it is, never written
  }
  id = IdentityOf(st);
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  long long age = (now.tv_sec - st.st_mtim.tv_sec) * 1000000000LL + (now.tv_nsec - st.st_mtim.tv_nsec);
  recent = age > -kTimestampGrainNs && age < kTimestampGrainNs;
  std::string text;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      g_lastError = ErrnoText("cannot read", path);
      ::close(fd);
      return ERROR_ACCESS_DENIED;
    }
    if (n == 0) break;
    text.append(buf, size_t(n));
  }
  ::close(fd);
  std::string error;
  if (!ParseRegistryText(text, root, &error)) {
    g_lastError = path + ": " + error;
    root = TRegKeyNode{};
    return ERROR_BADDB;
  }
  g_lastError.clear();
  return ERROR_SUCCESS;
}

// Brings the cache up to the file as it is now.
LSTATUS Refresh(const std::string& path) {
  struct stat st {};
  TIdentity now;
  if (::stat(path.c_str(), &st) == 0)
    now = IdentityOf(st);
  else if (errno != ENOENT)
    now.ino = ino_t(-1);  // cannot be looked at: read again, and fail there
  if (g_cache.valid && !g_cache.recent && g_cache.path == path && g_cache.id == now) {
    g_lastError = g_cache.error;
    return g_cache.status;
  }
  g_cache.path = path;
  g_cache.status = Read(path, g_cache.tree, g_cache.id, g_cache.recent);
  g_cache.error = g_lastError;
  // A file that could not be opened or read is tried again at the next call.
  g_cache.valid = g_cache.status == ERROR_SUCCESS || g_cache.status == ERROR_BADDB;
  return g_cache.status;
}

std::string DirectoryOf(const std::string& path) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

void MakeDirectories(const std::string& dir) {
  for (size_t cut = dir.find('/', 1);; cut = dir.find('/', cut + 1)) {
    ::mkdir(dir.substr(0, cut).c_str(), 0755);
    if (cut == std::string::npos) break;
  }
}

// The file a write goes to: a symbolic link in the file's place is followed (to a file that may
// not exist yet), so the link stays and its target is replaced.
std::string WriteTarget(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string link(size_t(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || size_t(n) >= link.size()) return path;
    link.resize(size_t(n));
    path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
  }
  return path;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Temporary file beside the target, flushed, then renamed over it: a reader sees the old file or the
// new one, and a crash leaves the old one. Callers hold the file lock, so one temporary name serves.
// A file nobody may write (no write permission bit) or this user may not write is left alone.
LSTATUS ReplaceFile(const std::string& path, const std::string& text, TIdentity& written) {
  std::string target = WriteTarget(path);
  struct stat old {};
  bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && ((old.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)) {
    g_lastError = path + ": the file is read-only; settings not written";
    return ERROR_ACCESS_DENIED;
  }
  std::string tmp = target + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    g_lastError = ErrnoText("cannot create", tmp);
    return ERROR_ACCESS_DENIED;
  }
  if (exists) ::fchmod(fd, old.st_mode & 07777);
  struct stat st {};
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0 && ::fstat(fd, &st) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
    g_lastError = ErrnoText("cannot write", path);
    ::unlink(tmp.c_str());
    return ERROR_ACCESS_DENIED;
  }
  written = IdentityOf(st);
  int dir = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ERROR_SUCCESS;
}

// Writes the cached tree; the cache then stands for the file written, or for nothing after a failure.
LSTATUS WriteCache(const std::string& path) {
  TIdentity written;
  LSTATUS rc = ReplaceFile(path, FormatRegistryText(g_cache.tree), written);
  if (rc == ERROR_SUCCESS) {
    g_cache.id = written;
    g_cache.recent = false;  // a file of our own making: its content is known
    g_cache.status = ERROR_SUCCESS;
    g_cache.error.clear();
    g_lastError.clear();
  } else {
    g_cache.valid = false;
  }
  return rc;
}

// The file lock (a file beside the store's), taken; -1 on failure.
int Lock(const std::string& path) {
  MakeDirectories(DirectoryOf(path));
  std::string lockPath = path + ".lock";
  int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) {
    g_lastError = ErrnoText("cannot open", lockPath);
    return -1;
  }
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  return lock;
}

}  // namespace

std::string& LastError() {
  return g_lastError;
}

LSTATUS Modify(const std::function<LSTATUS(TRegKeyNode& root, bool& changed)>& change) {
  bool changed = false;
  if (g_batch.depth > 0) {
    if (g_batch.status != ERROR_SUCCESS) return g_batch.status;
    LSTATUS rc = change(g_cache.tree, changed);
    g_batch.changed = g_batch.changed || changed;
    return rc;
  }
  std::string path = RegistryFilePath();
  if (path.empty()) return ERROR_ACCESS_DENIED;
  int lock = Lock(path);
  if (lock < 0) return ERROR_ACCESS_DENIED;
  LSTATUS rc = Refresh(path);
  if (rc == ERROR_SUCCESS) rc = change(g_cache.tree, changed);
  if (changed) {
    if (rc == ERROR_SUCCESS)
      rc = WriteCache(path);
    else
      g_cache.valid = false;
  }
  ::close(lock);  // releases the lock
  return rc;
}

LSTATUS Current(TRegKeyNode*& tree) {
  tree = &g_cache.tree;
  if (g_batch.depth > 0) return g_batch.status;
  std::string path = RegistryFilePath();
  if (path.empty()) {
    g_cache = TCache{};
    return ERROR_SUCCESS;
  }
  return Refresh(path);
}

LSTATUS BeginBatch() {
  if (g_batch.depth++ > 0) return g_batch.status;
  g_batch.path = RegistryFilePath();
  g_batch.changed = false;
  g_batch.lock = g_batch.path.empty() ? -1 : Lock(g_batch.path);
  g_batch.status = g_batch.lock < 0 ? ERROR_ACCESS_DENIED : Refresh(g_batch.path);
  return g_batch.status;
}

LSTATUS EndBatch(bool commit) {
  if (g_batch.depth == 0) return ERROR_INVALID_PARAMETER;
  if (--g_batch.depth > 0) return g_batch.status;
  LSTATUS rc = g_batch.status;
  if (g_batch.changed) {
    if (commit && rc == ERROR_SUCCESS)
      rc = WriteCache(g_batch.path);
    else
      g_cache.valid = false;  // changes dropped: read the file again
  }
  if (g_batch.lock >= 0) ::close(g_batch.lock);
  g_batch = TBatch{};
  return rc;
}

}  // namespace regfile
