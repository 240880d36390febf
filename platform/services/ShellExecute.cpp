/*
 * Decides whether a name is a program, an existing file or a URL, and starts either the program
 * itself or the document opener. ShellExecute resolves the name to a path, then tries it as an
 * executable, as a file and as a URL, in that order. Both ways of starting end in Spawn, which
 * turns a failed start into an SE_ERR code and leaves the wait for the child to a detached thread.
 * The opener's name is the only shared state and is guarded by openerLock.
 */
#include "platform/services/ShellExecute.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::mutex openerLock;
std::string opener = "xdg-open";

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  // Directories usually carry the execute bit too, so access alone would accept them.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable a bare name stands for, from the directories of PATH; empty when none.
std::string FindOnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // The <= lets a trailing colon count as an empty entry, meaning the current directory: "/bin:"
  // tries "/bin" and then ".".
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

// "scheme:..." as xdg-open takes it (a URL never starts with "-").
bool LooksLikeUrl(const std::string& s) {
  // "mailto:x" passes; "notes.txt" has no colon and "a/b:c" stops at the slash, so both fail. The
  // casts matter because isalpha is undefined for negative char values.
  if (s.empty() || !isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (c == ':') return true;
    if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '.' && c != '-') return false;
  }
  return false;
}

std::string Absolute(const std::string& path) {
  char buf[PATH_MAX];
  // The opener may run in another directory, where a relative path would name a different file. A
  // resolved path also starts with "/", so it cannot be taken for an option.
  if (realpath(path.c_str(), buf)) return buf;
  return path;
}

HINSTANCE FromErrno(int e) {
  switch (e) {
    case ENOMEM:
    case EAGAIN:
      return SE_ERR_OOM;
    case ENOENT:
      return SE_ERR_FNF;
    case ENOTDIR:
      return SE_ERR_PNF;
    case EACCES:
    case EPERM:
      return SE_ERR_ACCESSDENIED;
    default:
      return SE_ERR_NOASSOC;
  }
}

// The missing-file answer: the directory part missing is "path not found".
HINSTANCE NotFound(const std::string& path) {
  size_t slash = path.rfind('/');
  // For "docs/a.txt" the directory tested is "docs". A slash at position 0 means the root, which
  // needs no test.
  if (slash != std::string::npos && slash > 0 && !IsDirectory(path.substr(0, slash))) return SE_ERR_PNF;
  return SE_ERR_FNF;
}

HINSTANCE Spawn(const std::string& program, const std::vector<std::string>& args, const char* dir) {
  std::vector<char*> argv;
  // argv only borrows the strings' buffers, so args must stay unchanged until posix_spawn returns.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return SE_ERR_OOM;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return SE_ERR_OOM;
  }
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (dir && *dir) posix_spawn_file_actions_addchdir_np(&actions, dir);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // A signal mask and ignored signals survive exec, so the child would inherit this process's
  // settings. Both are reset here, and they take effect only through the flags set below.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so rc is translated and errno is not read.
  if (rc != 0) return FromErrno(rc);
  // Without a wait the ended child would stay a zombie. The thread outlives this call, so it takes
  // pid by value.
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return SE_STARTED;
}

}  // namespace

void SetDocumentOpener(const char* program) {
  std::lock_guard<std::mutex> lock(openerLock);
  opener = program && *program ? program : "xdg-open";
}

HINSTANCE ShellExecute(HWND, const char* verb, const char* file, const char* params, const char* dir, int) {
  if (verb && *verb && strcmp(verb, "open") != 0) return SE_ERR_NOASSOC;
  std::string name = file ? file : "";
  if (name.empty()) return SE_ERR_FNF;
  // Checked early, because a failed change of directory in the child would come back as ENOENT and
  // read as a missing file.
  if (dir && *dir && !IsDirectory(dir)) return SE_ERR_PNF;

  // A name with a slash is a path (relative ones from the working directory); a bare name is a
  // program on PATH, else a file in the working directory.
  std::string path;
  if (name.find('/') != std::string::npos) {
    path = (name[0] != '/' && dir && *dir) ? std::string(dir) + "/" + name : name;
  } else {
    path = FindOnPath(name);
    if (path.empty()) path = (dir && *dir) ? std::string(dir) + "/" + name : "./" + name;
  }

  std::vector<std::string> args;
  if (IsExecutableFile(path)) {
    args.push_back(name);
    if (params && *params) args.push_back(params);
    return Spawn(path, args, dir);
  }

  std::string target;
  // Existence is tested before the URL form, so a file really named "a:b" opens as a file.
  if (Exists(path))
    target = Absolute(path);
  else if (LooksLikeUrl(name))
    target = name;
  else
    return NotFound(path);

  std::string program;
  {
    // Copied out so that the lock is not held during the PATH search and the spawn.
    std::lock_guard<std::mutex> lock(openerLock);
    program = opener;
  }
  std::string programPath = program.find('/') != std::string::npos ? program : FindOnPath(program);
  if (programPath.empty() || !IsExecutableFile(programPath)) return SE_ERR_NOASSOC;
  args.push_back(program);
  args.push_back(target);
  HINSTANCE rc = Spawn(programPath, args, dir);
  // Here "file not found" would mean the opener, not the caller's document, so it is reported as
  // no association.
  return rc == SE_ERR_FNF ? SE_ERR_NOASSOC : rc;
}
