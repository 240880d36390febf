// The registry's file store: bounds of a key path, the parsed file kept per version, batches of
// changes in one replacement, read-only files and symbolic links.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "platform/store/RegistryText.h"
#include "support/RegistryCalls.h"
#include "support/TempRegistry.h"

namespace {

HKEY Create(const char* path) {
  return CreateKey(path);
}

// Opens the key afresh, so the answer does not depend on an older handle. A key that cannot be
// opened and a value that cannot be read as a DWORD both give nullopt.
std::optional<uint32_t> ValueAt(const char* path, const char* name) {
  HKEY k = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k) != ERROR_SUCCESS) return std::nullopt;
  auto v = QueryDword(k, name);
  RegCloseKey(k);
  return v;
}

// Returns 0 when stat fails. A changed inode tells a replaced file from one edited in place.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Builds one key header with the same name repeated; levels counts the keys below
// HKEY_LOCAL_MACHINE, so KeyLine(2, "k") ends in \k\k].
std::string KeyLine(size_t levels, const std::string& name) {
  std::string line = "[HKEY_LOCAL_MACHINE";
  for (size_t i = 0; i < levels; ++i) line += "\\" + name;
  return line + "]\n";
}

class RegistryStore : public ::testing::Test {
 protected:
  // Gives each test its own registry file, which the calls use while this object lives.
  TempRegistry reg;
};

TEST_F(RegistryStore, KeysBeyondTheDepthOrNameBoundAreAnUnparsableFile) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"100000 levels", "REGEDIT4\n" + KeyLine(100000, "k"), "deeper than 512"},
      {"513 levels", "REGEDIT4\n" + KeyLine(513, "k"), "deeper than 512"},
      {"1 MB name", "REGEDIT4\n" + KeyLine(1, std::string(1 << 20, 'n')), "longer than 255"},
      {"256 characters", "REGEDIT4\n" + KeyLine(1, std::string(256, 'n')), "longer than 255"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRegKeyNode root;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(c.text, root, &error));
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    reg.Write(c.text);
    HKEY k = nullptr;
    // One bad header spoils the whole file: opening any key and writing any value report
    // ERROR_BADDB, and the text stays as it was, so a failed parse never leads to the file being
    // overwritten.
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "k", 0, KEY_READ, &k), ERROR_BADDB);
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "V", 1), ERROR_BADDB);
    EXPECT_EQ(reg.Read(), c.text);
  }
  // At the bounds: read, and written back as read.
  std::string deepest = "REGEDIT4\n" + KeyLine(512, std::string(255, 'n'));
  TRegKeyNode root;
  ASSERT_TRUE(ParseRegistryText(deepest, root, nullptr));
  TRegKeyNode again;
  // Compares two formatted texts rather than the input, because formatting adds a header for each
  // of the 511 parent keys that the input leaves out.
  ASSERT_TRUE(ParseRegistryText(FormatRegistryText(root), again, nullptr));
  EXPECT_EQ(FormatRegistryText(again), FormatRegistryText(root));
}

TEST_F(RegistryStore, CallsRefuseKeysBeyondTheBounds) {
  std::string deep;
  for (int i = 0; i < 513; ++i) deep += "k\\";
  HKEY k = nullptr;
  EXPECT_EQ(
      RegCreateKeyEx(HKEY_LOCAL_MACHINE, deep.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
      ERROR_INVALID_PARAMETER);
  std::string longName(256, 'n');
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                           nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, longName.c_str(), 0, KEY_READ, &k), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(reg.Read(), "");  // nothing written
  // Two characters per level, so this leaves exactly 512 levels, the deepest path accepted. The
  // trailing backslash does not count as another level.
  deep.resize(512 * 2);
  k = Create(deep.c_str());
  EXPECT_EQ(SetDword(k, "V", 7), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(k, "V"), 7u);
  RegCloseKey(k);
}

// Runs fn on a thread with a small stack (256 KB), where recursion per level would overflow.
template <typename Fn>
void OnSmallStack(Fn fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // Without captures the lambda converts to the plain function pointer pthread_create wants; fn
  // travels as the argument instead. It is a local of this function, so the join below must come
  // before returning.
  auto call = [](void* arg) -> void* {
    (*static_cast<Fn*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, call, &fn), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Builds a single line of nested keys with a loop and puts one value in the deepest. The returned
// root owns the whole chain; key merely points into it.
std::unique_ptr<TRegKeyNode> Chain(int levels) {
  auto root = std::make_unique<TRegKeyNode>();
  TRegKeyNode* key = root.get();
  for (int i = 0; i < levels; ++i) key = &regtree::ChildOrNew(*key, "k");
  regtree::SetValue(*key, "V", REG_SZ, "x");
  return root;
}

// Trees far deeper than any file may hold are formatted and destroyed without recursion.
TEST_F(RegistryStore, FormatAndDestructionOfADeepTreeUseNoStackPerLevel) {
  std::string text;
  OnSmallStack([&] {
    auto root = Chain(4000);  // formatted, every level with its full path: 16 MB
    text = FormatRegistryText(*root);
    // Destroyed here and not after the thread ends, so that the destructor also runs on the small
    // stack.
    root.reset();
    Chain(200000).reset();
  });
  // The sought ending is 12 characters long, so finding it at size - 12 means the text stops right
  // after the deepest key's value.
  EXPECT_EQ(text.rfind("\\k]\n\"V\"=\"x\"\n"), text.size() - 12);
}

TEST_F(RegistryStore, AUtf8ByteOrderMarkIsAcceptedAndUtf16IsNamed) {
  reg.Write("\xEF\xBB\xBFREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=dword:00000005\n");
  EXPECT_EQ(ValueAt("A", "N"), 5u);
  // The length is given because the text holds NUL bytes, at which a plain literal would be cut
  // short.
  const std::string utf16("\xFF\xFER\0E\0G\0", 8);
  reg.Write(utf16);
  EXPECT_EQ(ValueAt("A", "N"), std::nullopt);
  EXPECT_NE(RegistryLastError().find("line 1: UTF-16"), std::string::npos) << RegistryLastError();
  EXPECT_EQ(reg.Read(), utf16);
}

// Another process's change is seen at the next call, however it was made: replaced (a new inode)
// or edited in place to another size.
TEST_F(RegistryStore, ChangesToTheFileAreSeenAtTheNextCall) {
  HKEY k = Create("A");
  ASSERT_EQ(SetDword(k, "N", 1), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(k, "N"), 1u);
  reg.Write("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=dword:2\n");
  EXPECT_EQ(QueryDword(k, "N"), 2u);
  // Edited in place to the same size at once: the modification time may not have moved.
  for (uint32_t v = 3; v <= 9; ++v) {
    // One-digit values keep the file the same length from round to round, so its size cannot
    // reveal the change either.
    reg.Write("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=dword:" + std::to_string(v) + "\n");
    EXPECT_EQ(QueryDword(k, "N"), v);
  }
  const std::string replaced = reg.Path() + ".other";
  {
    // While this second object lives the calls work on its file; when the scope ends they return
    // to the first one, which the rename below then replaces.
    TempRegistry other;  // a file written elsewhere, then renamed into place
    HKEY o = Create("A");
    SetDword(o, "N", 30);
    RegCloseKey(o);
    ASSERT_EQ(::rename(other.Path().c_str(), replaced.c_str()), 0);
  }
  ASSERT_EQ(::rename(replaced.c_str(), reg.Path().c_str()), 0);
  EXPECT_EQ(QueryDword(k, "N"), 30u);
  ::unlink(reg.Path().c_str());
  // The handle holds no copy of the values: with the file gone the query finds nothing.
  EXPECT_EQ(QueryDword(k, "N"), std::nullopt);  // gone with the file
  RegCloseKey(k);
}

TEST_F(RegistryStore, ABatchWritesAllItsChangesInOneReplacementAtCommit) {
  HKEY base = Create("A");
  ASSERT_EQ(SetDword(base, "Old", 1), ERROR_SUCCESS);
  const std::string before = reg.Read();
  const ino_t inode = InodeOf(reg.Path());
  {
    // From here until Commit, changes made by this thread are held back from the file.
    TRegistryBatch batch;
    for (int i = 0; i < 20; ++i) {
      std::string path = "A\\K" + std::to_string(i);
      HKEY k = Create(path.c_str());
      EXPECT_EQ(SetDword(k, "V", uint32_t(i)), ERROR_SUCCESS);
      RegCloseKey(k);
    }
    EXPECT_EQ(ValueAt("A\\K7", "V"), 7u);  // this thread sees its own changes
    EXPECT_EQ(reg.Read(), before);         // the file does not, yet
    EXPECT_EQ(InodeOf(reg.Path()), inode);
    EXPECT_EQ(batch.Commit(), ERROR_SUCCESS);
    // A batch commits once; a second Commit is refused.
    EXPECT_EQ(batch.Commit(), ERROR_INVALID_PARAMETER);
  }
  // Commit puts a new file in place of the old one, hence a new inode.
  EXPECT_NE(InodeOf(reg.Path()), inode);
  TRegKeyNode root;
  ASSERT_TRUE(ParseRegistryText(reg.Read(), root, nullptr));
  EXPECT_EQ(regtree::Child(root, "A")->subKeys.size(), 20u);

  {
    // Leaving the scope without Commit throws the change away, so Old is still 1 afterwards.
    TRegistryBatch dropped;
    SetDword(base, "Old", 2);
  }
  EXPECT_EQ(QueryDword(base, "Old"), 1u);
  RegCloseKey(base);
}

TEST_F(RegistryStore, AReadOnlyFileIsNotWrittenAndTheFailureSaysWhy) {
  reg.Write("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"N\"=dword:00000001\n");
  // Replacing a file needs write permission on its directory, not on the file, so the store has to
  // respect this mode itself.
  ASSERT_EQ(::chmod(reg.Path().c_str(), 0444), 0);
  const std::string before = reg.Read();
  HKEY k = nullptr;
  // Opening for writing succeeds even so; the refusal comes with the first write.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(k, "N", 2), ERROR_ACCESS_DENIED);
  EXPECT_NE(RegistryLastError().find(reg.Path() + ": the file is read-only"), std::string::npos)
      << RegistryLastError();
  {
    TRegistryBatch batch;
    SetDword(k, "M", 3);
    // Inside a batch the refusal shows up at Commit, and the pending value M is lost with it.
    EXPECT_EQ(batch.Commit(), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(QueryDword(k, "N"), 1u);
  EXPECT_EQ(QueryDword(k, "M"), std::nullopt);
  EXPECT_EQ(reg.Read(), before);
  struct stat st {};
  ASSERT_EQ(::stat(reg.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  RegCloseKey(k);
}

TEST_F(RegistryStore, ASymbolicLinkIsWrittenThrough) {
  const std::string dir = reg.Dir() + "/elsewhere";
  ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
  struct Case {
    const char* what;
    std::string link;  // as stored in the link
    bool targetExists;
  } cases[] = {
      {"absolute", dir + "/a.reg", true},
      {"relative", "elsewhere/b.reg", true},
      {"dangling", "elsewhere/c.reg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(reg.Path().c_str());
    // A relative link is resolved from the directory that holds the link, not from the working
    // directory.
    std::string target = c.link[0] == '/' ? c.link : reg.Dir() + "/" + c.link;
    // In the dangling case the target is left out, and the write through the link has to create
    // it.
    if (c.targetExists) {
      FILE* f = fopen(target.c_str(), "w");
      fputs("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n", f);
      fclose(f);
      ::chmod(target.c_str(), 0640);
    }
    ASSERT_EQ(::symlink(c.link.c_str(), reg.Path().c_str()), 0);
    HKEY k = Create("A");
    EXPECT_EQ(SetDword(k, "N", 9), ERROR_SUCCESS) << RegistryLastError();
    RegCloseKey(k);
    struct stat st {};
    // lstat looks at the link itself, which must still be a link; a replacement renamed onto this
    // path would have turned it into a regular file.
    ASSERT_EQ(::lstat(reg.Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    if (c.targetExists) {
      // The new content keeps the permissions the target had before.
      EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(ValueAt("A", "N"), 9u);
    TRegKeyNode root;
    std::string text;
    if (FILE* f = fopen(target.c_str(), "r")) {
      char buf[4096];
      text.assign(buf, fread(buf, 1, sizeof buf, f));
      fclose(f);
    }
    ASSERT_TRUE(ParseRegistryText(text, root, nullptr));
    EXPECT_NE(text.find("\"N\"=dword:00000009"), std::string::npos);
  }
}

}  // namespace
