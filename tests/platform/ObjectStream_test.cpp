/*
 * Checks the object stream's byte format against hand-built byte vectors, first in memory and then
 * through files in a temporary directory. The helpers at the top assemble a header, a counted name
 * and an object body byte by byte, so a test can compare the writer's output with them or damage
 * one byte before reading. Two small classes are registered at file scope, because entries find
 * their class by name. Reads that fail are expected to leave the stream bad, and the file tests
 * also check that an unsuccessful close leaves the old file as it was.
 */
#include "platform/store/ObjectStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/FileSizeLimit.h"

namespace {

// A small streamable class: two signed words and a counted string.
struct Pair : TStreamableBase {
  Pair() = default;
  explicit Pair(TStreamableInit) {}
  int32_t a = 0, b = 0;
  std::string text;
  struct Streamer {
    static constexpr uint32_t ClassVersion = 4;
    // Starts at a version that no stream here carries, so a test can tell that Read ran and which
    // version it was given. It is shared by all Pairs and keeps the value of the latest read.
    static inline uint32_t lastVersion = 99;
    static void Read(Pair& p, ipstream& is, uint32_t v) {
      lastVersion = v;
      p.a = is.ReadInt();
      p.b = is.ReadInt();
      // Keeps at most 8 characters. The fields have no names in the stream, so this order must
      // match Write.
      p.text = is.ReadString(8);
    }
    static void Write(const Pair& p, opstream& os) {
      os.WriteInt(p.a);
      os.WriteInt(p.b);
      os.WriteString(p.text);
    }
  };
};

// Has no fields, so its body is just the frame and the class version. It gives the name tests a
// second registered class that is not a Pair.
struct Other : TStreamableBase {
  Other() = default;
  explicit Other(TStreamableInit) {}
  struct Streamer {
    static constexpr uint32_t ClassVersion = 1;
    static void Read(Other&, ipstream&, uint32_t) {}
    static void Write(const Other&, opstream&) {}
  };
};

// The name given here is what the stream carries, so it must equal the one spelled out in
// AppendPairBody. Being file-scope objects, both registrations are done before a test body looks a
// name up.
const TStreamableRegistrar pairClass(TStreamableClass::Make<Pair, Pair::Streamer>("Pair"));
const TStreamableRegistrar otherClass(TStreamableClass::Make<Other, Other::Streamer>("Other"));

using Bytes = std::vector<uint8_t>;

void Append(Bytes& b, std::initializer_list<int> v) {
  for (int x : v) b.push_back(uint8_t(x));
}
void Append(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
}
// Puts the low byte first whatever the host's byte order: 0x0202 becomes 02 02 00 00. The top byte
// needs no mask, as the shift of an unsigned value leaves only 8 bits.
void Append32(Bytes& b, uint32_t v) {
  Append(b, {int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int(v >> 24)});
}

// A colon, then the 32-bit version 0x0101, which is 257, low byte first.
Bytes Header() {
  return {':', 0x01, 0x01, 0x00, 0x00};
}

// The body of a Pair in a current stream.
void AppendPairBody(Bytes& b, int32_t x, int32_t y, const std::string& text) {
  Append(b, {'['});
  // This 4 is the length of the name; the 4 after the name is Pair's ClassVersion. The two are
  // equal only by chance, and changing the class version must change the second one.
  Append32(b, 4);
  Append(b, "Pair");
  Append32(b, 4);
  // The cast keeps the bit pattern of a negative number: -2 is stored as FE FF FF FF.
  Append32(b, uint32_t(x));
  Append32(b, uint32_t(y));
  Append32(b, uint32_t(text.size()));
  Append(b, text);
  Append(b, {']'});
}

TEST(ObjectStream, WriterFramesObjectsTagsAndBackReferences) {
  Pair p;
  p.a = -2;
  p.b = 7;
  p.text = "hi";
  opstream os;
  os.WriteObjectEntry(&p);
  os.WriteObjectEntry(nullptr);
  os.WriteObjectEntry(&p);  // written before: a back reference to object 1
  Bytes want = Header();
  Append(want, {0x02});
  AppendPairBody(want, -2, 7, "hi");
  // A null pointer is the single byte 0x00. The back reference is tag 0x01 and a 32-bit object
  // number, counted from 1.
  Append(want, {0x00, 0x01, 1, 0, 0, 0});
  EXPECT_EQ(os.Bytes(), want);
}

TEST(ObjectStream, ReaderReadsWhatTheWriterWrote) {
  Pair p;
  p.a = 123456;
  p.b = -1;
  p.text = "abc";
  opstream os;
  // Writes the bare bracketed body without a tag byte, which is why ReadObject can read it
  // directly below.
  os.WriteObject(p);
  os.WriteObjectEntry(&p);
  os.WriteWord16(0xBEEF);
  ipstream is(os.Bytes());
  EXPECT_TRUE(is.HadHeader());
  EXPECT_EQ(is.GetVersion(), 0x0101u);
  Pair q;
  ASSERT_TRUE(is.ReadObject(q));
  EXPECT_EQ(q.a, 123456);
  EXPECT_EQ(q.b, -1);
  EXPECT_EQ(q.text, "abc");
  EXPECT_EQ(Pair::Streamer::lastVersion, 4u);
  // The back reference that follows is not accepted.
  EXPECT_EQ(is.ReadObjectEntry(), nullptr);
  EXPECT_TRUE(is.bad());
  // The refused reference adds no object, so only the one read into q is counted.
  EXPECT_EQ(is.ObjectCount(), 1u);
}

TEST(ObjectStream, CountedStringKeepsItsHeadAndDropsTheRest) {
  opstream os;
  os.WriteString("0123456789");
  os.WriteString("");
  os.WriteWord32(42);
  ipstream is(os.Bytes());
  // All ten characters are consumed though four are returned. Otherwise the next length would be
  // taken from "4567" and the two reads below would go wrong.
  EXPECT_EQ(is.ReadString(4), "0123");
  EXPECT_EQ(is.ReadString(4), "");
  EXPECT_EQ(is.ReadWord32(), 42u);
  EXPECT_TRUE(is.good());
  EXPECT_EQ(is.Remaining(), 0u);
}

TEST(ObjectStream, VersionZeroStreamHas16BitWordsAndOneByteNames) {
  Bytes b = {'[', 4};
  Append(b, "Pair");
  // Read in pairs after the name: FE FF is -2, 05 00 is 5 and 02 00 is the length of "ok". After
  // the bracket, 34 12 is a separate word that is read correctly only if the object ended exactly
  // there.
  Append(b, {0xFE, 0xFF, 0x05, 0x00, 0x02, 0x00, 'o', 'k', ']', 0x34, 0x12});
  ipstream is(b);
  EXPECT_FALSE(is.HadHeader());
  EXPECT_EQ(is.GetVersion(), 0u);
  Pair p;
  ASSERT_TRUE(is.ReadObject(p));
  EXPECT_EQ(Pair::Streamer::lastVersion, 0u);  // no version word in the stream
  EXPECT_EQ(p.a, -2);                          // signed 16-bit words are sign-extended
  EXPECT_EQ(p.b, 5);
  EXPECT_EQ(p.text, "ok");
  EXPECT_EQ(is.ReadWord(), 0x1234u);
}

TEST(ObjectStream, NameLengthWidthFollowsTheStreamVersion) {
  // 256 and 257 sit on either side of the change: up to 256 the name length is one byte, from 257
  // it is four. The class version and the field words are 32 bits wide in all four versions.
  for (uint32_t version : {1u, 256u, 257u, 0x0202u}) {
    Bytes b = {':'};
    Append32(b, version);
    Append(b, {'['});
    if (version <= 256)
      Append(b, {4});
    else
      Append32(b, 4);
    Append(b, "Pair");
    Append32(b, 4);
    Append32(b, 9);
    Append32(b, 8);
    Append32(b, 0);
    Append(b, {']'});
    ipstream is(b);
    Pair p;
    EXPECT_TRUE(is.ReadObject(p)) << version;
    EXPECT_EQ(p.a, 9) << version;
  }
}

// Each case announces more data than the stream holds. The read must fail the stream and leave
// nothing remaining, even though some bytes were still unread.
TEST(ObjectStream, LengthsAndCountsAreBoundedByTheStream) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(ipstream&)> read;
  };
  auto huge = [](Bytes b) {
    Append32(b, 0xFFFFFFF0u);
    Append(b, "short");
    return b;
  };
  std::vector<Case> cases = {
      {"string length", huge(Header()), [](ipstream& is) { is.ReadString(); }},
      {"count", huge(Header()), [](ipstream& is) { is.ReadCount(1); }},
      {"count of 8-byte items",
       [] {
         // Two items of 8 bytes need 16, but only 8 follow. Comparing the bare count with the
         // bytes left would let this through, since 2 is less than 8.
         Bytes b = Header();
         Append32(b, 2);
         Append(b, "12345678");
         return b;
       }(),
       [](ipstream& is) { is.ReadCount(8); }},
      {"16-bit string length", Bytes{0xFF, 0x7F, 'x'}, [](ipstream& is) { is.ReadString(); }},
      {"raw bytes", Bytes{':', 1, 1, 0, 0, 1, 2}, [](ipstream& is) {
         // Filled with nines so that a sum of 0 proves all four bytes were cleared, including the
         // two that the stream could have supplied.
         uint8_t buf[4] = {9, 9, 9, 9};
         is.ReadBytes(buf, 4);
         EXPECT_EQ(buf[0] + buf[1] + buf[2] + buf[3], 0);
       }}};
  for (auto& c : cases) {
    ipstream is(c.bytes);
    c.read(is);
    EXPECT_TRUE(is.bad()) << c.what;
    EXPECT_EQ(is.Remaining(), 0u) << c.what;
  }
}

TEST(ObjectStream, FailedStreamYieldsNothingMore) {
  Bytes b = Header();
  Append32(b, 1000);  // a string longer than the stream
  // This word and the entry after it are well formed and would read normally, so the empty results
  // below come from the earlier failure and not from bad data.
  Append32(b, 77);
  Append(b, {0x02});
  AppendPairBody(b, 1, 2, "");
  ipstream is(b);
  is.ReadString();
  ASSERT_TRUE(is.bad());
  EXPECT_EQ(is.ReadWord32(), 0u);
  EXPECT_EQ(is.ReadByte(), 0u);
  EXPECT_EQ(is.ReadString(), "");
  EXPECT_EQ(is.ReadObjectEntry(), nullptr);
  Pair p;
  EXPECT_FALSE(is.ReadObject(p));
}

TEST(ObjectStream, HeaderForms) {
  EXPECT_TRUE(ipstream(Bytes{}).bad());           // nothing at all
  EXPECT_TRUE(ipstream(Bytes{':', 1, 1}).bad());  // the version word is cut short
  ipstream old(Bytes{0x41, 0x00});                // no header: nothing consumed
  EXPECT_TRUE(old.good());
  EXPECT_EQ(old.GetVersion(), 0u);
  EXPECT_EQ(old.ReadWord(), 0x41u);
}

TEST(ObjectStream, EntryTags) {
  struct Case {
    Bytes entry;
    bool object, good;
  };
  // The tag is at index 0, the opening bracket at index 1 and the closing bracket at the end; the
  // two damaged copies below rely on these positions.
  Bytes newObject = {0x02};
  AppendPairBody(newObject, 5, 6, "t");
  Bytes unclosed = newObject;
  unclosed.back() = 'x';
  Bytes unopened = newObject;
  unopened[1] = '{';
  // A null entry and a failed one both return no object, so the second flag tells them apart. The
  // last case loses the bracket, the "t" and the top byte of the text length, so it ends inside a
  // word.
  std::vector<Case> cases = {{{0x00}, false, true},
                             {{0x01, 1, 0, 0, 0}, false, false},
                             {{0x03}, false, false},
                             {newObject, true, true},
                             {unclosed, false, false},
                             {unopened, false, false},
                             {Bytes(newObject.begin(), newObject.end() - 3), false, false}};
  for (size_t i = 0; i < cases.size(); ++i) {
    Bytes b = Header();
    b.insert(b.end(), cases[i].entry.begin(), cases[i].entry.end());
    ipstream is(b);
    auto obj = is.ReadObjectEntry();
    EXPECT_EQ(obj != nullptr, cases[i].object) << i;
    EXPECT_EQ(is.good(), cases[i].good) << i;
    if (obj) {
      EXPECT_EQ(static_cast<Pair&>(*obj).a, 5);
    }
  }
}

TEST(ObjectStream, ClassNameRules) {
  // Builds an entry with a tag, a name and a class version but no fields, which is a complete body
  // only for a class like Other that reads nothing.
  auto entryNamed = [](const std::string& name) {
    Bytes b = Header();
    Append(b, {0x02, '['});
    Append32(b, uint32_t(name.size()));
    Append(b, name);
    Append32(b, 4);
    Append(b, {']'});
    return b;
  };
  {  // 128 characters: the stream fails, nothing is raised
    ipstream is(entryNamed(std::string(128, 'N')));
    EXPECT_NO_THROW(EXPECT_EQ(is.ReadObjectEntry(), nullptr));
    EXPECT_TRUE(is.bad());
  }
  {  // empty
    ipstream is(entryNamed(""));
    EXPECT_EQ(is.ReadObjectEntry(), nullptr);
    EXPECT_TRUE(is.bad());
  }
  {  // 127 characters are a name, and no class has it
    std::string name(127, 'N');
    ipstream is(entryNamed(name));
    // Caught by hand because the message is checked too, and the stream must still be bad after
    // the exception.
    try {
      is.ReadObjectEntry();
      ADD_FAILURE() << "no error raised";
    } catch (const TXStream& e) {
      EXPECT_EQ(std::string(e.what()), "Attempt to stream unregistered type '" + name + "'");
    }
    EXPECT_TRUE(is.bad());
  }
  {  // a registered class, but not the one the object is
    ipstream is(entryNamed("Other"));
    // ReadObject starts at the opening bracket, so the tag has to be taken off first.
    is.ReadByte();  // the tag
    Pair p;
    EXPECT_FALSE(is.ReadObject(p));
    EXPECT_TRUE(is.bad());
  }
}

// Unknown has no registrar, so the writer has no name to store for it. The error is raised and the
// stream is also marked bad.
TEST(ObjectStream, WritingAnUnregisteredClassRaisesAndFails) {
  struct Unknown : TStreamableBase {};
  Unknown u;
  opstream os;
  EXPECT_THROW(os.WriteObjectEntry(&u), TXStream);
  EXPECT_TRUE(os.bad());
}

// Gives each test a fresh directory of its own, so files can be counted without leftovers from
// another test.
class StreamFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-pstream-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer itself, so it needs writable characters, and the
    // real path is known only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The final 1 overwrites a value set by an earlier test, whose directory has been removed by
    // then.
    setenv("TAVREL_REGISTRY", (dir + "/registry.reg").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  // Counts the direct entries of the directory, subdirectories included, without descending into
  // them.
  size_t FilesIn() {
    return size_t(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
  }
  std::string dir;
};

// A missing file and an empty one both count as nothing there. A directory or a pipe does exist,
// so it is bad without that answer.
TEST_F(StreamFiles, ReaderTellsNothingThereFromUnreadable) {
  ifpstream missing(dir + "/none.lnx");
  EXPECT_TRUE(missing.bad());
  EXPECT_TRUE(missing.NothingThere());
  std::ofstream(dir + "/empty.lnx").close();
  ifpstream empty(dir + "/empty.lnx");
  EXPECT_TRUE(empty.bad());
  EXPECT_TRUE(empty.NothingThere());
  ifpstream directory(dir);
  EXPECT_TRUE(directory.bad());
  EXPECT_FALSE(directory.NothingThere());
  // A pipe with no writer is no page: refused at once instead of waiting for a writer.
  std::string fifo = dir + "/pipe.lnx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ifpstream pipe(fifo);
  EXPECT_TRUE(pipe.bad());
  EXPECT_FALSE(pipe.NothingThere());
}

TEST_F(StreamFiles, CloseReplacesTheFileWhole) {
  std::string path = dir + "/page.lnx";
  std::ofstream(path) << "old contents";
  ofpstream os(path);
  os.WriteString("new");
  ASSERT_TRUE(os.Close()) << os.LastError();
  // The length is given because the literal contains zero bytes, which would otherwise end the
  // string early: 5 for the header, 4 for the length and 3 for the text make 12.
  EXPECT_EQ(Slurp(path), std::string(":\x01\x01\0\0\x03\0\0\0new", 12));
  EXPECT_EQ(FilesIn(), 1u);  // no temporary left behind
  ifpstream is(path);
  EXPECT_EQ(is.ReadString(), "new");
}

TEST_F(StreamFiles, APageBehindALinkIsReplacedWhereItLives) {
  std::filesystem::create_directory(dir + "/pages");
  std::string real = dir + "/pages/real.lnx", link = dir + "/link.lnx";
  std::ofstream(real) << "old contents";
  std::filesystem::create_symlink(real, link);
  ofpstream os(link);
  os.WriteString("new");
  ASSERT_TRUE(os.Close()) << os.LastError();
  // Renaming a new file over the link's own path would turn it into a regular file and leave the
  // real page old.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Slurp(real), std::string(":\x01\x01\0\0\x03\0\0\0new", 12));
}

TEST_F(StreamFiles, AWriteThatFailsMidwayKeepsTheOldFile) {
  std::string path = dir + "/page.lnx";
  std::ofstream(path) << "old contents";
  ofpstream os(path);
  // Far more than the 4096 bytes allowed below, so the limit is reached while the data is being
  // written.
  os.WriteString(std::string(100000, 'x'));
  // Declared outside the block so that the limit has ended before the checks run and read files.
  bool closed;
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.Ok());
    closed = os.Close();
  }
  EXPECT_FALSE(closed);
  EXPECT_FALSE(os.LastError().empty());
  EXPECT_EQ(Slurp(path), "old contents");
  EXPECT_EQ(FilesIn(), 1u);
}

// The full disk ends with the limit: a write past the size kills the process again afterwards, as
// the tests that run after it in the same process expect.
TEST(FileSizeLimitTest, PutsBackTheSignalItIgnored) {
  struct sigaction before = {};
  struct sigaction after = {};
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &before), 0);
  { FileSizeLimit limit(4096); }
  // The limit went out of scope at the brace above, so this query sees what its destructor left
  // behind. Passing null as the new action only reads the current one.
  ASSERT_EQ(sigaction(SIGXFSZ, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(StreamFiles, AFailedStreamOrAMissingDirectoryWritesNothing) {
  std::string path = dir + "/page.lnx";
  std::ofstream(path) << "old contents";
  ofpstream os(path);
  // Close must refuse a stream already marked failed, even though the path is writable.
  os.SetFailed();
  EXPECT_FALSE(os.Close());
  EXPECT_EQ(Slurp(path), "old contents");
  ofpstream nowhere(dir + "/no/such/dir/page.lnx");
  EXPECT_FALSE(nowhere.Close());
}

}  // namespace
