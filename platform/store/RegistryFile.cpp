#include "platform/store/RegistryFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace regfile {

namespace {

std::string g_lastError;

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

LSTATUS Load(const std::string& path, TRegKeyNode& root) {
  root = TRegKeyNode{};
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
LSTATUS ReplaceFile(const std::string& path, const std::string& text) {
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    g_lastError = ErrnoText("cannot create", tmp);
    return ERROR_ACCESS_DENIED;
  }
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    g_lastError = ErrnoText("cannot write", path);
    ::unlink(tmp.c_str());
    return ERROR_ACCESS_DENIED;
  }
  int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::string& LastError() {
  return g_lastError;
}

LSTATUS Modify(const std::function<LSTATUS(TRegKeyNode& root, bool& changed)>& change) {
  std::string path = RegistryFilePath();
  if (path.empty()) return ERROR_ACCESS_DENIED;
  MakeDirectories(DirectoryOf(path));
  std::string lockPath = path + ".lock";
  int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0) {
    g_lastError = ErrnoText("cannot open", lockPath);
    return ERROR_ACCESS_DENIED;
  }
  while (::flock(lock, LOCK_EX) != 0 && errno == EINTR) {
  }
  TRegKeyNode root;
  LSTATUS rc = Load(path, root);
  bool changed = false;
  if (rc == ERROR_SUCCESS) rc = change(root, changed);
  if (rc == ERROR_SUCCESS && changed) rc = ReplaceFile(path, FormatRegistryText(root));
  ::close(lock);  // releases the lock
  return rc;
}

LSTATUS LoadCurrent(TRegKeyNode& root) {
  std::string path = RegistryFilePath();
  if (path.empty()) {
    root = TRegKeyNode{};
    return ERROR_SUCCESS;
  }
  return Load(path, root);
}

}  // namespace regfile
