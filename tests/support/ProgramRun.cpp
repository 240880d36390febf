/*
 * Spawns a program with a merged environment and its output sent to a temporary file, then follows
 * it to its end. A status_ of -1 means the child has not been reaped; Wait stores the real status,
 * and from then on neither Signal nor the destructor touches the pid, which the system may have
 * given to another process.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

TProgramRun::TProgramRun(const std::vector<std::string>& env, const std::vector<std::string>& args,
                         const std::string& program) {
  // Keyed by name so that later entries win: inherited ones first, then the offscreen platform,
  // then env, which can therefore still override the platform.
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    vars[s.substr(0, s.find('='))] = s;
  }
  vars["QT_QPA_PLATFORM"] = "QT_QPA_PLATFORM=offscreen";
  for (const std::string& s : env) vars[s.substr(0, s.find('='))] = s;
  std::vector<std::string> envList;
  for (auto& [name, entry] : vars) envList.push_back(entry);
  // Pointers are taken only once envList is complete, because growing it could move the strings.
  std::vector<char*> envp;
  for (std::string& s : envList) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argList{program};
  argList.insert(argList.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : argList) argv.push_back(s.data());
  argv.push_back(nullptr);

  char pattern[] = "/tmp/tavrel-run-XXXXXX";
  int out = mkstemp(pattern);
  outputPath_ = pattern;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both streams share one open file and thus one offset, so neither overwrites the other's text.
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(out);
}

TProgramRun::~TProgramRun() {
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  unlink(outputPath_.c_str());
}

bool TProgramRun::Signal(int signal) const {
  return pid_ > 0 && status_ == -1 && kill(pid_, signal) == 0;
}

int TProgramRun::Wait(int timeoutMs) {
  if (pid_ <= 0 || status_ != -1) return status_;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    // The raw wait status is kept: exit code 3 is stored as 768 and needs WEXITSTATUS. Checking
    // before the deadline means that even a timeout of 0 looks once.
    if (waitpid(pid_, &status, WNOHANG) == pid_) return status_ = status;
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::string TProgramRun::Output() const {
  std::ifstream in(outputPath_, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
