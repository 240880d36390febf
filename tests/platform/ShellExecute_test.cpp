/*
 * Launches programs through ShellExecute and judges them by what a recorder script leaves on disk.
 * The fixture makes a scratch directory, writes the script there under the name a test needs, and
 * names the output directory in REC. A test launches, waits in Recorded for the done file, and
 * only then reads the recorded arguments, descriptors or ids with Lines. A result above 32 means
 * started, and 32 or less is an error code.
 */
#include "platform/services/ShellExecute.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RecorderScript.h"

namespace fs = std::filesystem;

namespace {

class ShellExecuteTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array. A
    // fresh directory per test also keeps an earlier done file from being mistaken for this one.
    char tmpl[] = "/tmp/tavrel-shellXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    rec_ = dir_ / "rec";
    fs::create_directory(rec_);
    // Set before any launch, because a child gets its environment when it starts.
    setenv("REC", rec_.c_str(), 1);
  }
  void TearDown() override {
    // The opener outlives a test, so it is reset before the script it may name is deleted.
    SetDocumentOpener(nullptr);
    fs::remove_all(dir_);
  }

  fs::path Script(const std::string& name) {
    fs::path p = dir_ / name;
    // The temporary stream closes at the end of the statement, so the script is complete before
    // anything runs it.
    std::ofstream(p) << kRecorderScript;
    fs::permissions(p, fs::perms::owner_all);
    return p;
  }

  // Waits (bounded, generous) for the recorder to finish.
  bool Recorded() {
    // 2000 polls of 10 ms give up after about 20 seconds.
    for (int i = 0; i < 2000 && !fs::exists(rec_ / "done"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(rec_ / "done");
  }

  // A file that is missing gives an empty list, so a comparison fails instead of the read; check
  // the size before indexing.
  std::vector<std::string> Lines(const char* file) {
    std::ifstream in(rec_ / file);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  fs::path dir_, rec_;
};

TEST_F(ShellExecuteTest, ExecutableStartsDirectlyWithItsNameAloneInItsOwnSessionInheritingNoDescriptor) {
  fs::path p = Script("rec.sh");
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);  // no close-on-exec: a child could inherit it
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);

  EXPECT_GT(ShellExecute(nullptr, "open", p.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
  ASSERT_TRUE(Recorded());
  EXPECT_EQ(Lines("argv"), std::vector<std::string>{p.string()});
  // The child's descriptors name none of the socket's or pipe's inodes.
  auto inode = [](int fd) {
    struct stat st;
    fstat(fd, &st);
    return std::to_string(st.st_ino);
  };
  // Linux shows an open socket or pipe as its kind and inode number, which identifies it whatever
  // descriptor number the child would have.
  std::vector<std::string> ours = {"socket:[" + inode(sock) + "]", "pipe:[" + inode(fds[0]) + "]"};
  std::vector<std::string> listed = Lines("fds");
  // Standard input, output and error at least; without this an empty listing would pass the loop
  // below.
  EXPECT_GE(listed.size(), 3u);
  for (const std::string& line : listed)
    for (const std::string& mine : ours) EXPECT_EQ(line.find(mine), std::string::npos) << line;
  ASSERT_EQ(Lines("sid").size(), 1u);
  EXPECT_EQ(Lines("sid")[0], Lines("pid")[0]);  // a session leader
  // The session also differs from the test's own, so it was made for the child.
  EXPECT_NE(std::stoi(Lines("sid")[0]), getsid(0));
  ::close(sock);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST_F(ShellExecuteTest, ShellCharactersStayLiteral) {
  // A command with shell syntax names one file; as that file does not exist nothing starts.
  fs::path real = Script("rec.sh");
  // If a shell parsed this string, the part after the semicolon would create the file pwned.
  std::string injected = real.string() + "; touch " + (dir_ / "pwned").string();
  EXPECT_LE(ShellExecute(nullptr, "open", injected.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
  std::string piped = real.string() + " | touch " + (dir_ / "pwned").string();
  EXPECT_LE(ShellExecute(nullptr, "open", piped.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
  // There is no event to wait for when nothing should start, so a fixed pause gives a wrongly
  // started child time to leave a trace.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_FALSE(fs::exists(rec_ / "done"));

  // A file whose name holds them is that file, started as it is named.
  fs::path odd = Script("a b;c|d 'q' $(x).sh");
  EXPECT_GT(ShellExecute(nullptr, "open", odd.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
  ASSERT_TRUE(Recorded());
  EXPECT_EQ(Lines("argv"), std::vector<std::string>{odd.string()});
}

TEST_F(ShellExecuteTest, ParametersAreOneArgument) {
  fs::path p = Script("rec.sh");
  EXPECT_GT(ShellExecute(nullptr, "open", p.c_str(), "a b; rm -rf \"x\"", nullptr, SW_SHOWNORMAL), 32);
  ASSERT_TRUE(Recorded());
  EXPECT_EQ(Lines("argv"), (std::vector<std::string>{p.string(), "a b; rm -rf \"x\""}));
}

TEST_F(ShellExecuteTest, DocumentsOpenWithTheOpenerAsOneAbsoluteArgument) {
  fs::path opener = Script("opener.sh");
  SetDocumentOpener(opener.c_str());
  std::ofstream(dir_ / "-rf") << "not a program";  // a name that looks like an option
  // The current directory belongs to the whole process. It is put back before the first check that
  // can leave the test and before TearDown removes the directory.
  fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  HINSTANCE rc = ShellExecute(nullptr, "open", "-rf", nullptr, nullptr, SW_SHOWNORMAL);
  fs::current_path(cwd);
  EXPECT_GT(rc, 32);
  ASSERT_TRUE(Recorded());
  // The relative name arrives as a full path, and its leading slash keeps an opener from reading
  // it as an option.
  EXPECT_EQ(Lines("argv"), (std::vector<std::string>{opener.string(), (dir_ / "-rf").string()}));
}

TEST_F(ShellExecuteTest, FailuresMapToTheCodesTheProgramTests) {
  std::ofstream(dir_ / "doc.txt") << "text";
  // A missing last component gives SE_ERR_FNF, but a missing directory above it gives SE_ERR_PNF.
  // For a document that exists, an unsupported verb and an opener that cannot be found both give
  // SE_ERR_NOASSOC.
  struct Case {
    std::string file;
    const char* verb;
    const char* opener;
    HINSTANCE expected;
  } cases[] = {
      {"", "open", nullptr, SE_ERR_FNF},
      {(dir_ / "missing").string(), "open", nullptr, SE_ERR_FNF},
      {(dir_ / "no-such-dir" / "x").string(), "open", nullptr, SE_ERR_PNF},
      {"tavrel-no-such-program-anywhere", "open", nullptr, SE_ERR_FNF},
      {(dir_ / "doc.txt").string(), "print", nullptr, SE_ERR_NOASSOC},
      {(dir_ / "doc.txt").string(), "open", "/nonexistent/opener", SE_ERR_NOASSOC},
  };
  for (const Case& c : cases) {
    SetDocumentOpener(c.opener);
    HINSTANCE rc = ShellExecute(nullptr, c.verb, c.file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(rc, c.expected) << "'" << c.file << "' verb " << c.verb;
    EXPECT_LE(rc, 32);
  }
  // Tested apart from the table, whose std::string cannot be built from a null pointer.
  EXPECT_EQ(ShellExecute(nullptr, "open", nullptr, nullptr, nullptr, SW_SHOWNORMAL), SE_ERR_FNF);
}

}  // namespace
