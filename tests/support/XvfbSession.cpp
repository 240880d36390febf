/*
 * Runs an X server and the tools that drive it as child processes. The constructor searches for a
 * display that its own Xvfb can hold and keeps that server's process number, which the destructor
 * uses to stop and reap it. Input and screenshot methods run their tools through RunTool and
 * mostly judge by the exit status. Pixels delivers raw RGB bytes in the layout FindColour
 * searches, and the centre of the box found there can serve as the target of Click.
 */
#include "XvfbSession.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

bool InPath(const std::string& tool) {
  const char* path = getenv("PATH");
  std::string p = path ? path : "";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string candidate = p.substr(start, end - start) + "/" + tool;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// The server that holds display n: the process number in its lock file (0 while unreadable).
pid_t LockHolder(int n) {
  std::ifstream lock("/tmp/.X" + std::to_string(n) + "-lock");
  long holder = 0;
  lock >> holder;
  return lock ? pid_t(holder) : 0;
}

// The result points into the strings' own buffers, so the vector passed in must outlive it and
// stay unchanged. The closing null is the end mark that argument and environment arrays need.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    bool replaced = false;
    // Names are compared up to and including the equals sign: with DISPLAY=:19 in extra, the first
    // 8 characters decide, so DISPLAY=:0 is dropped and DISPLAYS=1 stays. Entries in extra must
    // therefore contain an equals sign.
    for (const std::string& x : extra) replaced |= s.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) env.push_back(s);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

}  // namespace

int RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            std::string* out) {
  std::vector<std::string> args = argv, env = Environment(extraEnv);
  auto a = Pointers(args), e = Pointers(env);
  int fds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out) {
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
  }
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, a[0], &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  if (out) {
    // The parent's copy of the write end must be closed before reading, or read would never report
    // the end. Reading to the end before waitpid keeps a child with much output from blocking on a
    // full pipe.
    close(fds[1]);
    if (rc == 0) {
      char buf[65536];
      ssize_t n;
      while ((n = read(fds[0], buf, sizeof buf)) > 0) out->append(buf, size_t(n));
    }
    close(fds[0]);
  }
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, the same as one that could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TXvfbSession::MissingTools() {
  std::string missing;
  for (const char* tool : {"Xvfb", "xdotool", "import", "convert"})
    if (!InPath(tool)) missing += std::string(missing.empty() ? "" : ", ") + tool;
  return missing;
}

TXvfbSession::TXvfbSession(int width, int height, int firstDisplay) : width_(width), height_(height) {
  // By default the candidates are displays 19 to 78. A number that our server does not win is
  // given up and the next one tried; a positive pid_ ends the search.
  for (int n = firstDisplay; n < firstDisplay + 60 && pid_ < 0; ++n) {
    if (Exists("/tmp/.X" + std::to_string(n) + "-lock") || Exists("/tmp/.X11-unix/X" + std::to_string(n)))
      continue;
    std::vector<std::string> args{"Xvfb",
                                  ":" + std::to_string(n),
                                  "-screen",
                                  "0",
                                  std::to_string(width) + "x" + std::to_string(height) + "x24",
                                  "-nolisten",
                                  "tcp"};
    auto a = Pointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, a.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return;
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 200; ++i) {  // up to 20 s
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {  // lost the display to another server
        // The child is already reaped, so its number may be reused; -1 keeps the code below from
        // signalling it.
        pid = -1;
        break;
      }
      if (Exists(socket)) {
        // the socket may be another server's that won the display: the lock must name ours, and
        // ours must still be running
        const pid_t holder = LockHolder(n);
        if (holder != 0 && holder != pid) break;  // ours is stopped below
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (waitpid(pid, &status, WNOHANG) == pid) {
          pid = -1;
          break;
        }
        // An unreadable lock gives 0 and passes the first check, so the lock is read again after
        // the pause and only our own process number is accepted.
        if (LockHolder(n) != pid) continue;
        display_ = n;
        pid_ = pid;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (pid_ < 0 && pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
}

TXvfbSession::~TXvfbSession() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

bool TXvfbSession::XDoTool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunTool(argv, {"DISPLAY=" + Display()}, nullptr) == 0;
}

bool TXvfbSession::Click(int x, int y) const {
  return XDoTool({"mousemove", std::to_string(x), std::to_string(y)}) && XDoTool({"click", "1"});
}

bool TXvfbSession::Key(const std::string& keys) const {
  return XDoTool({"key", keys});
}

bool TXvfbSession::Type(const std::string& text) const {
  return XDoTool({"type", "--delay", "50", text});
}

bool TXvfbSession::Screenshot(const std::string& pngPath) const {
  return RunTool({"import", "-display", Display(), "-window", "root", pngPath}, {}, nullptr) == 0;
}

bool TXvfbSession::Pixels(std::vector<uint8_t>& rgb) const {
  char pattern[] = "/tmp/tavrel-screen-XXXXXX";
  int fd = mkstemp(pattern);
  if (fd < 0) return false;
  close(fd);
  // mkstemp needs the X characters at the very end of its pattern, so the suffix, from which
  // import takes the image format, is added by renaming.
  const std::string png = std::string(pattern) + ".png";
  rename(pattern, png.c_str());
  std::string raw;
  bool ok = Screenshot(png) && RunTool({"convert", png, "-depth", "8", "rgb:-"}, {}, &raw) == 0;
  unlink(png.c_str());
  // On failure rgb keeps its old content; on success it holds exactly width x height x 3 bytes,
  // 3932160 for 1280 x 1024.
  if (!ok || raw.size() != size_t(width_) * size_t(height_) * 3) return false;
  rgb.assign(raw.begin(), raw.end());
  return true;
}

std::string TXvfbSession::Pixel(const std::string& shot, int x, int y) const {
  if (!Screenshot(shot)) return "no screenshot";
  std::string colour;
  RunTool({"convert", shot, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]",
           "info:"},
          {}, &colour);
  return colour;
}

bool Poll(const std::function<bool()>& pred, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return pred();
}

bool FindColour(const std::vector<uint8_t>& rgb, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                TBox& box) {
  constexpr int kBlock = 12;  // only blocks of at least 12 x 12 pixels count: not icons or text
  auto is = [&](int x, int y) {
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return p[0] == r && p[1] == g && p[2] == b;
  };
  bool found = false;
  for (int y = 0; y + kBlock <= height; ++y)
    for (int x = 0; x + kBlock <= width; ++x) {
      // Four corners and the middle stand for the whole block, which spares reading 144 pixels at
      // each position. For x = 30 the samples lie in columns 30, 36 and 41.
      if (!is(x, y) || !is(x + kBlock - 1, y) || !is(x, y + kBlock - 1) ||
          !is(x + kBlock - 1, y + kBlock - 1) || !is(x + kBlock / 2, y + kBlock / 2))
        continue;
      // The box is written only on a hit and then grows around each further block, so separate
      // areas of the colour end up in one box. A solid area of 20 x 15 pixels at (100, 50) matches
      // for x from 100 to 108 and y from 50 to 53, which gives right = 119 and bottom = 64.
      if (!found) box = TBox{x, y, x, y};
      found = true;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x + kBlock - 1);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + kBlock - 1);
    }
  return found;
}
