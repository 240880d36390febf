/*
 * Exercises the registry calls against a text file in the REGEDIT4 export format, which stands
 * behind the keys. Tests change keys and values through handles, then check the result through the
 * calls, in the file's text, or both. A handle does not hold data: queries go back to the file, so
 * changes by other processes, deleted keys and a spoiled file show up on handles opened earlier.
 * The later tests fork children to check that concurrent writers lose nothing and that an
 * interrupted or failed write leaves the old file whole.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <optional>
#include <thread>

#include "platform/store/RegistryText.h"
#include "support/RegistryCalls.h"
#include "support/TempRegistry.h"

namespace {

const char kBase[] = "Software\\Brenthal\\Tavrel\\Parameters";

HKEY Create(const char* path, DWORD* disposition = nullptr) {
  return CreateKey(path, disposition);
}

// Collects names by raising the index until ERROR_NO_MORE_ITEMS. The order is the one the store
// enumerates in, which the tests rely on.
std::vector<std::string> SubKeys(HKEY k) {
  std::vector<std::string> names;
  for (DWORD i = 0;; ++i) {
    char name[260];
    // In and out: the buffer's capacity before the call, the name's length without its NUL after
    // it. It has to be reset for each name.
    DWORD size = sizeof name;
    LSTATUS rc = RegEnumKeyEx(k, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(rc, ERROR_SUCCESS);
    // Any other error would recur at each index, so the loop must stop here as well.
    if (rc != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

// Runs body in a child process and returns its wait status.
template <typename Fn>
int InChild(Fn body) {
  pid_t pid = fork();
  if (pid == 0) {
    body();
    // _exit skips exit handlers and the flushing of inherited buffers; otherwise the child would
    // go on as a second test runner.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // This is the raw status; callers take it apart with WIFEXITED, WIFSIGNALED and their
  // companions.
  return status;
}

class Registry : public ::testing::Test {
 protected:
  // A fresh file for each test, so keys made by one are not seen by another.
  TempRegistry reg;
};

TEST_F(Registry, TypesAreKeptApart) {
  HKEY k = Create(kBase);
  ASSERT_EQ(SetSz(k, "Text", "31"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(k, "Number", 31), ERROR_SUCCESS);
  // Both values hold 31, but neither is converted: asking for the wrong type finds nothing.
  EXPECT_EQ(QueryDword(k, "Text"), std::nullopt);
  EXPECT_EQ(QuerySz(k, "Number"), std::nullopt);
  EXPECT_EQ(QuerySz(k, "Text"), "31");
  EXPECT_EQ(QueryDword(k, "Number"), 31u);

  DWORD type = REG_NONE, size = 0;  // REG_NONE asks for any type and reports it
  // A null buffer asks for the type and the size without fetching data.
  EXPECT_EQ(RegQueryValueEx(k, "Number", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(size, 4u);

  ASSERT_EQ(SetDword(k, "Text", 7), ERROR_SUCCESS);  // a write replaces the type too
  EXPECT_EQ(QuerySz(k, "Text"), std::nullopt);
  EXPECT_EQ(QueryDword(k, "Text"), 7u);

  uint16_t shortValue = 1;
  // A REG_DWORD must be exactly four bytes, and a type other than the two kinds used here, such as
  // binary, is refused outright.
  EXPECT_EQ(RegSetValueEx(k, "Bad", 0, REG_DWORD, reinterpret_cast<BYTE*>(&shortValue), 2),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(k, "Bad", 0, 3 /* REG_BINARY */, reinterpret_cast<BYTE*>(&shortValue), 2),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(k);
}

TEST_F(Registry, StringsAreBytesStoredWithoutNul) {
  HKEY k = Create(kBase);
  // The size 4 counts the NUL, which is dropped on storing; the next line stores the same text
  // without one. Both must read back alike.
  ASSERT_EQ(RegSetValueEx(k, "WithNul", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 4), ERROR_SUCCESS);
  ASSERT_EQ(SetSz(k, "WithoutNul", "abc"), ERROR_SUCCESS);
  EXPECT_EQ(QuerySz(k, "WithNul"), "abc");
  EXPECT_EQ(QuerySz(k, "WithoutNul"), "abc");

  // Values that strain the file format: quotes and backslashes need escaping, line breaks and an
  // embedded NUL do not fit in a quoted line, and some bytes are not valid UTF-8. The explicit
  // length 7 keeps the text after the NUL.
  const std::string awkward[] = {
      "C:\\TAVREL\\WMF\\",
      "say \"hi\"",
      "\xC3\xBC\xFF\x80 raw bytes",
      "two\nlines\r\n",
      std::string("in\0side", 7),
      "",
      "\\\"",
      "ends with backslash\\",
  };
  for (size_t i = 0; i < std::size(awkward); ++i)
    ASSERT_EQ(SetSz(k, ("v" + std::to_string(i)).c_str(), awkward[i]), ERROR_SUCCESS);
  RegCloseKey(k);
  // The literal is split because b is a hexadecimal digit and would otherwise be taken into the
  // \x9C escape.
  HKEY unicodeKey = Create(
      "Software\\\xC3\x9C"
      "ber\xFF");
  RegCloseKey(unicodeKey);

  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBase, 0, KEY_READ, &k), ERROR_SUCCESS);
  for (size_t i = 0; i < std::size(awkward); ++i)
    EXPECT_EQ(QuerySz(k, ("v" + std::to_string(i)).c_str()), awkward[i]) << i;
  RegCloseKey(k);
  // The ASCII letters differ in case from the key created above while the high bytes are
  // identical, so the key is found without knowing any encoding.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE,
                         "SOFTWARE\\\xC3\x9C"
                         "BER\xFF",
                         0, KEY_READ, &k),
            ERROR_SUCCESS);
  RegCloseKey(k);

  // In the file a backslash and a quote each gain a backslash in front, and high bytes are written
  // as they are.
  std::string file = reg.Read();
  EXPECT_NE(file.find("\"WithNul\"=\"abc\"\n"), std::string::npos);
  EXPECT_NE(file.find("\"v0\"=\"C:\\\\TAVREL\\\\WMF\\\\\"\n"), std::string::npos);
  EXPECT_NE(file.find("\"v1\"=\"say \\\"hi\\\"\"\n"), std::string::npos);
  EXPECT_NE(file.find("\"v2\"=\"\xC3\xBC\xFF\x80 raw bytes\"\n"), std::string::npos);
}

TEST_F(Registry, WritesTheExportFormat) {
  HKEY k = Create("Software\\Brenthal\\Tavrel\\Parameters\\Defaults");
  SetDword(k, "RoleSelectionPrivs", 31);
  SetSz(k, "DefaultPage", "default.lnx");
  SetDword(k, "DisplayBGColor", 0xC0C0C0);
  RegCloseKey(k);
  RegCloseKey(Create("Software\\Brenthal\\Tavrel\\Parameters\\Tools"));
  // Parent keys get headers of their own, even without values. Values stay in the order they were
  // set, numbers are eight lower-case hexadecimal digits (31 becomes 0000001f), and the empty
  // Tools key is kept.
  EXPECT_EQ(reg.Read(),
            "REGEDIT4\n"
            "\n[HKEY_LOCAL_MACHINE\\Software]\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Brenthal]\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Brenthal\\Tavrel]\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Brenthal\\Tavrel\\Parameters]\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Brenthal\\Tavrel\\Parameters\\Defaults]\n"
            "\"RoleSelectionPrivs\"=dword:0000001f\n"
            "\"DefaultPage\"=\"default.lnx\"\n"
            "\"DisplayBGColor\"=dword:00c0c0c0\n"
            "\n[HKEY_LOCAL_MACHINE\\Software\\Brenthal\\Tavrel\\Parameters\\Tools]\n");
}

TEST_F(Registry, ReadsFilesWrittenByHand) {
  // Accepts more than the writer produces: CRLF line ends, comments, a root name in lower case,
  // short numbers and repeated names. The dword digits are hexadecimal, so 64 means 100.
  reg.Write(
      "REGEDIT4\r\n\r\n; a comment\r\n"
      "[hkey_local_machine\\Software\\Brenthal\\Tavrel\\Parameters\\Defaults]\r\n"
      "\"GridSpacing\"=dword:64\r\n"
      "@=\"default value\"\r\n"
      "\"Name\"=hex(1):41,42,0a,43,00\r\n"
      "\"Name\"=\"last one wins\"\r\n");
  HKEY k = nullptr;
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Brenthal\\Tavrel\\Parameters\\Defaults", 0, KEY_READ, &k),
      ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(k, "GridSpacing"), 100u);
  EXPECT_EQ(QuerySz(k, ""), "default value");
  // A null name stands for the key's default value, written as @ in the file.
  EXPECT_EQ(QuerySz(k, nullptr), "default value");
  EXPECT_EQ(QuerySz(k, "name"), "last one wins");
  RegCloseKey(k);

  TRegKeyNode root;
  std::string error;
  ASSERT_TRUE(
      ParseRegistryText("REGEDIT4\n[HKEY_LOCAL_MACHINE\\K]\n\"N\"=hex(1):41,0a,42,00\n", root, &error));
  // hex(1) is a string given as bytes: 41, 0a, 42 become "A\nB" and the closing 00 is dropped. The
  // lookup by "k" finds K because names compare without case.
  EXPECT_EQ(root.subKeys.at("k")->values.at(0).data, "A\nB");
}

TEST_F(Registry, RefusesUnparsableFilesAndKeepsThem) {
  // Each text breaks one rule, among them a wrong signature, a value before any key, an unknown
  // escape, nine digits in a dword, an unsupported type, a foreign root and an empty key name.
  const char* bad[] = {
      "REGEDIT5\n",
      "REGEDIT4\n\"Name\"=\"value before any key\"\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Name\"=\"bad \\n escape\"\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Name\"=\"unterminated\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Name\"=dword:123456789\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Name\"=dword:12x4\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Name\"=hex:01,02\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n\"Name\"=\"x\" trailing\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\ngarbage\n",
      "REGEDIT4\n[HKEY_CURRENT_USER\\A]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\\\\B]\n",
      "REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TRegKeyNode root;
    std::string error;
    EXPECT_FALSE(ParseRegistryText(text, root, &error));
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;

    reg.Write(text);
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &k), ERROR_BADDB);
    EXPECT_NE(RegistryLastError().find(reg.Path()), std::string::npos);
    // Creating, setting and deleting must fail like reading does. If an unreadable file were
    // treated as an empty one, the first write would wipe out everything in it.
    EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "V", 1), ERROR_BADDB);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "A"), ERROR_BADDB);
    EXPECT_EQ(RegDeleteValue(HKEY_LOCAL_MACHINE, "V"), ERROR_BADDB);
    EXPECT_EQ(reg.Read(), text);
  }

  reg.Write("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n");  // mended: usable again
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(RegistryLastError(), "");
  RegCloseKey(k);
}

TEST_F(Registry, APipeInTheFilesPlaceIsRefusedAtOnceAndKept) {
  // Opening a pipe for reading normally blocks until a writer appears, so a store that opened it
  // plainly would hang this test.
  ASSERT_EQ(::mkfifo(reg.Path().c_str(), 0600), 0);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &k), ERROR_BADDB);  // no writer: no wait
  EXPECT_NE(RegistryLastError().find("not a regular file"), std::string::npos);
  EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "V", 1), ERROR_BADDB);
  struct stat st {};
  // lstat confirms that the refused write did not put a regular file in the pipe's place.
  ASSERT_EQ(::lstat(reg.Path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Registry, HandleOpenedBeforeTheFileWasSpoiledFailsCleanly) {
  HKEY k = Create(kBase);
  ASSERT_EQ(SetDword(k, "V", 1), ERROR_SUCCESS);
  reg.Write("not a registry file");
  EXPECT_EQ(QueryDword(k, "V"), std::nullopt);
  EXPECT_EQ(SetDword(k, "V", 2), ERROR_BADDB);
  EXPECT_EQ(reg.Read(), "not a registry file");
  // Closing needs nothing from the file, so it succeeds even while the file is unreadable.
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(Registry, KeysAreCaseInsensitiveAndKeepTheirCase) {
  DWORD how = 0;
  HKEY k = Create("Software\\Brenthal\\Tavrel\\Parameters\\Defaults", &how);
  EXPECT_EQ(how, REG_CREATED_NEW_KEY);
  SetDword(k, "ShowGrid", 1);
  RegCloseKey(k);

  // The same path in other letters opens the existing key and must not add a second one.
  k = Create("SOFTWARE\\brenthal\\TAVREL\\parameters\\DEFAULTS", &how);
  EXPECT_EQ(how, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(QueryDword(k, "SHOWGRID"), 1u);
  SetDword(k, "showgrid", 0);  // overwrites the value, keeps its name
  RegCloseKey(k);

  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software\\brenthal\\tavrel\\parameters", 0, KEY_READ, &k),
            ERROR_SUCCESS);
  // Enumeration gives the spelling used at creation, not that of the later calls.
  EXPECT_EQ(SubKeys(k), std::vector<std::string>{"Defaults"});
  RegCloseKey(k);
  std::string file = reg.Read();
  EXPECT_NE(file.find("[HKEY_LOCAL_MACHINE\\Software\\Brenthal\\Tavrel\\Parameters\\Defaults]\n"
                      "\"ShowGrid\"=dword:00000000\n"),
            std::string::npos)
      << file;
  // The spelling used when reopening must not have reached the file.
  EXPECT_EQ(file.find("DEFAULTS"), std::string::npos);
}

TEST_F(Registry, EnumeratesSubKeysInRegistryOrder) {
  HKEY tools = Create("Software\\Tools");
  // Created out of order and in mixed case, so neither creation order nor plain byte order would
  // pass below.
  for (const char* name : {"beta", "Alpha", "_under", "gamma", "Zeta", "alpha2"}) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyEx(tools, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // Names compare upper-cased: "_" (0x5F) sorts after "Z".
  EXPECT_EQ(SubKeys(tools), (std::vector<std::string>{"Alpha", "alpha2", "beta", "gamma", "Zeta", "_under"}));

  DWORD count = 0, longest = 0;
  ASSERT_EQ(RegQueryInfoKey(tools, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 6u);
  // The longest name is counted without its NUL: "alpha2" and "_under" have 6 characters.
  EXPECT_EQ(longest, 6u);

  char name[6];
  DWORD size = sizeof name;  // "alpha2" needs 7 with its NUL
  // Index 1 is "alpha2". Six characters fill the buffer and leave no room for the NUL, so the call
  // fails instead of cutting the name.
  EXPECT_EQ(RegEnumKeyEx(tools, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  char exact[7];
  size = sizeof exact;
  EXPECT_EQ(RegEnumKeyEx(tools, 1, exact, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(exact, "alpha2");
  // The capacity passed in was 7; the length handed back leaves out the NUL.
  EXPECT_EQ(size, 6u);
  RegCloseKey(tools);
}

TEST_F(Registry, QueryHonoursTheBufferSizeExactly) {
  HKEY k = Create(kBase);
  const std::string text = "default.lnx";  // 11 bytes
  SetSz(k, "DefaultPage", text);
  // The text is 11 bytes and a query adds no NUL, so a buffer of 11 is enough and one of 10 is
  // not.
  struct Case {
    DWORD bufferSize;
    LSTATUS rc;
  } cases[] = {{0, ERROR_MORE_DATA}, {10, ERROR_MORE_DATA}, {11, ERROR_SUCCESS}, {12, ERROR_SUCCESS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    BYTE buf[32];
    // A known filler makes any byte written by the call visible.
    std::memset(buf, '#', sizeof buf);
    DWORD type = REG_SZ, size = c.bufferSize;
    EXPECT_EQ(RegQueryValueEx(k, "DefaultPage", nullptr, &type, buf, &size), c.rc);
    // The size reports the bytes needed, also when the call fails, so a caller can allocate and
    // try again.
    EXPECT_EQ(size, 11u);
    if (c.rc == ERROR_SUCCESS) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 11), text);
    }
    // After a success the filler must survive from byte 11 on; after a failure it must survive
    // from byte 0, so no partial data is delivered.
    for (DWORD i = c.rc == ERROR_SUCCESS ? 11 : 0; i < sizeof buf; ++i)
      ASSERT_EQ(buf[i], '#') << "written past the data at " << i;
  }
  DWORD type = REG_SZ, size = 0;
  EXPECT_EQ(RegQueryValueEx(k, "DefaultPage", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 11u);

  SetDword(k, "N", 5);
  uint8_t small[3];
  // Numbers follow the same rule: three bytes cannot hold a DWORD, and the size comes back as 4.
  type = REG_DWORD, size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(k, "N", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(RegQueryValueEx(k, "Missing", nullptr, &type, small, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(Registry, DeleteKeyRemovesEverythingBelowIt) {
  // Creating the path makes the missing parent keys too. This handle sits two levels below A and
  // is kept open across the deletion.
  HKEY a = Create("P\\Tools\\A\\Deep\\Deeper");
  SetSz(a, "Label", "x");
  RegCloseKey(Create("P\\Tools\\B"));
  RegCloseKey(Create("P\\Other"));
  HKEY deep = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "P\\Tools\\A", 0, KEY_ALL_ACCESS, &deep), ERROR_SUCCESS);

  HKEY p = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "P", 0, KEY_ALL_ACCESS, &p), ERROR_SUCCESS);
  // One call removes Tools with A, B and all the rest below it; the name matches without regard to
  // case, and the sibling Other stays.
  EXPECT_EQ(RegDeleteKey(p, "TOOLS"), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(p), std::vector<std::string>{"Other"});
  EXPECT_EQ(RegDeleteKey(p, "Tools"), ERROR_FILE_NOT_FOUND);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "P\\Tools\\A\\Deep", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  // A failed open leaves the output handle null.
  EXPECT_EQ(k, nullptr);
  EXPECT_EQ(reg.Read().find("Tools"), std::string::npos);

  // Handles below the deleted key see it gone and cannot bring it back.
  EXPECT_EQ(QuerySz(a, "Label"), std::nullopt);
  // A write through the old handle must not recreate the path, or a deleted tree would return
  // piecemeal.
  EXPECT_EQ(SetSz(a, "Label", "y"), ERROR_KEY_DELETED);
  char name[16];
  DWORD size = sizeof name;
  // A key that is gone reports ERROR_KEY_DELETED, which sets it apart from a living key without
  // subkeys.
  EXPECT_EQ(RegEnumKeyEx(deep, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(reg.Read().find("Tools"), std::string::npos);

  // The empty key the Tools menu recreates persists.
  RegCloseKey(Create("P\\Tools"));
  EXPECT_NE(reg.Read().find("[HKEY_LOCAL_MACHINE\\P\\Tools]\n"), std::string::npos);
  EXPECT_EQ(SubKeys(p), (std::vector<std::string>{"Other", "Tools"}));
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, ""), ERROR_ACCESS_DENIED);
  for (HKEY h : {a, deep, p}) RegCloseKey(h);
}

TEST_F(Registry, HandlesAreChecked) {
  HKEY k = Create(kBase);
  ASSERT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  HKEY bogus = reinterpret_cast<HKEY>(uintptr_t(0x1234));
  // One handle was valid and has been closed, the other was never issued. Both must be turned down
  // without being dereferenced, and closing a second time is an error too.
  for (HKEY bad : {k, bogus}) {
    EXPECT_EQ(QueryDword(bad, "V"), std::nullopt);
    EXPECT_EQ(SetDword(bad, "V", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteValue(bad, "V"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKey(bad, "X"), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bad), ERROR_INVALID_HANDLE);
    char name[16];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyEx(bad, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    HKEY sub = nullptr;
    EXPECT_EQ(RegOpenKeyEx(bad, "X", 0, KEY_READ, &sub), ERROR_INVALID_HANDLE);
  }
  HKEY user = nullptr;
  // This root is a valid handle but has no keys here, so the result is "not found" and not
  // "invalid handle".
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &user), ERROR_FILE_NOT_FOUND);

  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBase, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
  // The rights asked for at opening are kept with the handle, so one opened with KEY_READ cannot
  // write.
  EXPECT_EQ(SetDword(readOnly, "V", 1), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);

  HKEY sub = nullptr;
  // An empty name between two backslashes is refused, as is the line break below, which could not
  // stand in a one-line key header.
  EXPECT_EQ(
      RegCreateKeyEx(HKEY_LOCAL_MACHINE, "A\\\\B", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
      ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "A\nB", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST(RegistryPath, FollowsTheEnvironment) {
  // Copies the values, because the pointer from getenv need not survive the setenv calls that
  // follow.
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"TAVREL_REGISTRY", {}}, {"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
  for (Saved& s : saved)
    if (const char* v = getenv(s.name)) s.value = v;

  // All three variables are set at first and then removed one by one, so each result shows which
  // comes next: the explicit path, then XDG_CONFIG_HOME, then .config under HOME.
  setenv("TAVREL_REGISTRY", "/tmp/x/own.reg", 1);
  setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(RegistryFilePath(), "/tmp/x/own.reg");
  unsetenv("TAVREL_REGISTRY");
  EXPECT_EQ(RegistryFilePath(), "/tmp/xdg/tavrel/registry.reg");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryFilePath(), "/tmp/home/.config/tavrel/registry.reg");

  // A variable that was not set before is removed again; setting it to an empty text would not be
  // the same state for later tests.
  for (Saved& s : saved)
    if (s.value)
      setenv(s.name, s.value->c_str(), 1);
    else
      unsetenv(s.name);
}

TEST_F(Registry, CreatesItsDirectoryOnFirstWrite) {
  std::string nested = reg.Dir() + "/config/tavrel/registry.reg";
  // Points the store at a path two directories deep, neither of which exists yet.
  setenv("TAVREL_REGISTRY", nested.c_str(), 1);
  HKEY k = nullptr;
  // A missing file counts as an empty registry: the key is not found, and no ERROR_BADDB is given.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBase, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  RegCloseKey(Create(kBase));
  struct stat st {};
  EXPECT_EQ(stat(nested.c_str(), &st), 0);
}

TEST_F(Registry, ChangesTravelBetweenProcesses) {
  HKEY k = Create(kBase);
  SetDword(k, "ScanTime", 5000);
  // Assertions that fail in the child would not reach the parent's test result, so the child
  // reports by exit code, a different one for each step.
  int status = InChild([] {
    HKEY c = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBase, 0, KEY_ALL_ACCESS, &c) != ERROR_SUCCESS) _exit(2);
    if (QueryDword(c, "ScanTime") != 5000u) _exit(3);
    if (SetDword(c, "ScanTime", 250) != ERROR_SUCCESS || SetSz(c, "Name", "from child") != ERROR_SUCCESS)
      _exit(4);
  });
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // The handle opened before the child wrote reads the file afresh.
  EXPECT_EQ(QueryDword(k, "ScanTime"), 250u);
  EXPECT_EQ(QuerySz(k, "Name"), "from child");
  RegCloseKey(k);
}

TEST_F(Registry, ConcurrentWritersInTwoProcessesLoseNothing) {
  RegCloseKey(Create(kBase));
  // Each change rewrites the whole file, so a writer has to read, change and replace it without
  // another getting in between. Otherwise one process would put back a file lacking the other's
  // latest value.
  auto writeMany = [](const char* prefix) {
    HKEY k = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBase, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) _exit(2);
    for (int i = 0; i < 60; ++i)
      if (SetDword(k, (prefix + std::to_string(i)).c_str(), uint32_t(i)) != ERROR_SUCCESS) _exit(3);
  };
  pid_t other = fork();
  // Parent and child write to the same key at the same time, with different prefixes so that no
  // name is used twice.
  if (other == 0) {
    writeMany("child");
    _exit(0);
  }
  writeMany("parent");
  int status = 0;
  waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBase, 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD values = 0;
  RegQueryInfoKey(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                  nullptr);
  // 60 values from each process; a smaller count means an update was lost.
  EXPECT_EQ(values, 120u);
  EXPECT_EQ(QueryDword(k, "child59"), 59u);
  EXPECT_EQ(QueryDword(k, "parent59"), 59u);
  RegCloseKey(k);
}

TEST_F(Registry, ReadersNeverSeeAHalfWrittenFile) {
  HKEY k = Create(kBase);
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, broken{0};
  std::thread reader([&] {
    while (!done) {
      // Reads the file directly and not through the registry calls, as a foreign program would, so
      // it is the replacement of the file that must protect it, not any locking in the calls.
      std::string text = reg.Read();
      TRegKeyNode root;
      if (!ParseRegistryText(text, root, nullptr)) ++broken;
      ++reads;
    }
  });
  // The size grows from 20000 to 39303 bytes and the letter changes each time, so a file written
  // in place would have a good chance of being caught incomplete.
  for (int i = 0; i < 200; ++i) SetSz(k, "Big", std::string(size_t(20000 + i * 97), char('a' + i % 26)));
  // Set before the join, since the reader loops until it sees the flag.
  done = true;
  reader.join();
  // Without at least one read, the zero count of broken files would prove nothing.
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(broken.load(), 0);
  RegCloseKey(k);
}

TEST_F(Registry, ACrashWhileWritingLeavesTheOldFile) {
  HKEY k = Create(kBase);
  SetSz(k, "Keep", "old content");
  const std::string before = reg.Read();
  // The child dies of SIGXFSZ partway through writing its replacement.
  int status = InChild([] {
    // Files may grow to 64 bytes at most, and the write that goes beyond is answered with SIGXFSZ,
    // which ends the process by default. The limit is set in the child, so the parent can still
    // write.
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    HKEY c = nullptr;
    RegOpenKeyEx(HKEY_LOCAL_MACHINE, kBase, 0, KEY_ALL_ACCESS, &c);
    SetSz(c, "Keep", std::string(100000, 'x'));
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  // The partial data went into a separate file, so the registry file is unchanged byte for byte.
  EXPECT_EQ(reg.Read(), before);
  EXPECT_EQ(QuerySz(k, "Keep"), "old content");
  EXPECT_EQ(SetSz(k, "Keep", "new content"), ERROR_SUCCESS);  // the leftover is no obstacle
  EXPECT_EQ(QuerySz(k, "Keep"), "new content");
  RegCloseKey(k);
}

TEST_F(Registry, AFailedWriteLeavesTheOldFile) {
  HKEY k = Create(kBase);
  SetSz(k, "Keep", "old content");
  const std::string before = reg.Read();
  // A directory occupies the name of the temporary file. It cannot be opened for writing even by
  // root, so the failure does not depend on who runs the test.
  ASSERT_EQ(mkdir((reg.Path() + ".tmp").c_str(), 0755), 0);  // the replacement cannot be created
  EXPECT_EQ(SetSz(k, "Keep", "new content"), ERROR_ACCESS_DENIED);
  // The message names the file that could not be written, which is the temporary one.
  EXPECT_NE(RegistryLastError().find(".tmp"), std::string::npos);
  EXPECT_EQ(reg.Read(), before);
  // Reading still gives the old value, so the failed change is not left behind in memory either.
  EXPECT_EQ(QuerySz(k, "Keep"), "old content");
  RegCloseKey(k);
}

}  // namespace
