#pragma once
// The real program (the tavrel executable of the build) in a process of its own, headless, with the
// test's registry file and data directory: started, signalled, waited for. Its standard output and
// error go to a file the test can read.
#include <sys/types.h>

#include <string>
#include <vector>

// The tavrel executable of the build (the test programs know where the build is).
inline std::string ProgramPath() {
  return TAVREL_BUILD_DIR "/tavrel";
}

class TProgramRun {
 public:
  // env: "NAME=value" entries added to (or replacing in) the test's own environment.
  explicit TProgramRun(const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {},
                       const std::string& program = ProgramPath());
  ~TProgramRun();  // kills a program still running
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  pid_t Pid() const { return pid_; }
  bool Signal(int signal) const;
  // The wait status once the program has ended, or -1 when it has not within timeoutMs.
  int Wait(int timeoutMs = 30000);
  std::string Output() const;  // standard output and error so far

 private:
  pid_t pid_ = -1;
  int status_ = -1;
  std::string outputPath_;
};
