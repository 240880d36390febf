// Page files beyond the reader's bound are refused at once, before anything is read: the page is
// incomplete (never saved over its file), and memory use stays small however large the file is.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pages/LNXDocument.h"
#include "platform/store/ObjectStream.h"
#include "platform/window/MessageBox.h"
#include "support/PageTestSupport.h"

namespace {

// On Linux ru_maxrss is the peak in kilobytes and never falls, so a difference between two calls
// shows how far the peak was pushed up.
long MaxResidentKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Writes one real byte, the first of a stream header, and extends the file with a hole that reads
// as zeros, so even 3 GB takes hardly any disk space.
void MakeSparse(const std::string& path, off_t size) {
  WriteFileBytes(path, {':'});
  ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

TEST(PageFileSize, FilesBeyondTheBoundAreRefusedAtOnceWithSmallMemory) {
  TempDir dir;
  struct Case {
    const char* what;
    off_t size;
    bool refused;
  } cases[] = {
      {"3 GB", off_t(3) << 30, true},
      {"one byte beyond", off_t(ifpstream::MaxFileBytes) + 1, true},
      {"at the bound", off_t(ifpstream::MaxFileBytes), false},
  };
  // The refused sizes come first, because the peak covers the whole process: memory used for the
  // file at the bound could otherwise hide theirs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = dir.File("BIG.LNX");
    MakeSparse(path, c.size);
    long before = MaxResidentKb();
    {
      ifpstream is(path);
      EXPECT_EQ(is.TooLarge(), c.refused);
      EXPECT_FALSE(is.NothingThere());
      if (c.refused) {
        EXPECT_TRUE(is.bad());
        EXPECT_EQ(is.Remaining(), 0u);
      } else {
        EXPECT_EQ(is.Remaining(), ifpstream::MaxFileBytes - 5);  // all but the stream header
      }
    }
    if (c.refused) {
      EXPECT_LT(MaxResidentKb() - before, 16 * 1024) << "KB more at the peak";
    }
  }
}

TEST(PageFileSize, AHugePageIsIncompleteAndNeverSavedOver) {
  RegisterTestControls();
  // Answers message boxes at once, so a refused save cannot stop the test at a dialog.
  SetMessageBoxHook([](const std::string&, const std::string&, UINT) { return 1; });
  TempDir dir;
  std::string path = dir.File("HUGE.LNX");
  MakeSparse(path, off_t(3) << 30);
  {
    LNXDocument doc;
    RecordingView view(doc);
    // Open still returns true for a refused file; the refusal shows in IsIncomplete, and that is
    // what makes Commit fail even after a control was added.
    EXPECT_TRUE(doc.Open(ofRead, path.c_str()));
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_TRUE(doc.IsIncomplete());
    doc.AddControl(new TestControl());
    EXPECT_FALSE(doc.Commit());
  }
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, off_t(3) << 30);
  SetMessageBoxHook(nullptr);
}

}  // namespace
