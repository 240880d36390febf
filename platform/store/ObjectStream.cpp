/*
 * Reads and writes objects as tagged byte streams, and loads and saves such streams as files. An
 * object body is '[', class name, class version, the class's own data and ']'; the registered
 * class supplies the code for its data, which may call back into the stream for nested objects.
 * Damage while reading sets failed_ and yields zeros or empty results, while an unregistered class
 * also throws TXStream. A file is read whole before parsing, and output gathers in memory until
 * Close puts it on disk.
 */
#include "platform/store/ObjectStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr uint8_t kHeader = ':';
constexpr uint8_t kBegin = '[';
constexpr uint8_t kEnd = ']';
constexpr uint8_t kTagNone = 0x00;
constexpr uint8_t kTagReference = 0x01;
constexpr uint8_t kTagObject = 0x02;
constexpr size_t kMaxClassName = 127;

std::string UnregisteredText(const std::string& name) {
  return "Attempt to stream unregistered type '" + name + "'";
}

}  // namespace

// ---- reading ----

ipstream::ipstream(const void* data, size_t size) {
  auto p = static_cast<const uint8_t*>(data);
  Attach(std::vector<uint8_t>(p, p + (p ? size : 0)));
}

ipstream::ipstream(std::vector<uint8_t> bytes) {
  Attach(std::move(bytes));
}

void ipstream::Attach(std::vector<uint8_t> bytes) {
  data_ = std::move(bytes);
  pos_ = 0;
  version_ = 0;
  if (data_.empty()) {
    failed_ = true;
    return;
  }
  // Without the header byte the version stays 0 and pos_ stays at 0, so that first byte is read
  // again as data. Version 0 selects 16-bit words in ReadWord and ReadInt.
  if (data_[0] == kHeader) {
    pos_ = 1;
    hadHeader_ = true;
    version_ = ReadWord32();
  }
}

void ipstream::ReadBytes(void* dest, size_t n) {
  if (n > Remaining()) {
    failed_ = true;
    // The destination is zeroed so that callers which do not test for failure still get defined
    // values; the position does not move.
    std::memset(dest, 0, n);
    return;
  }
  std::memcpy(dest, data_.data() + pos_, n);
  pos_ += n;
}

uint8_t ipstream::ReadByte() {
  uint8_t v = 0;
  ReadBytes(&v, 1);
  return v;
}

uint16_t ipstream::ReadWord16() {
  uint8_t b[2];
  ReadBytes(b, 2);
  // Low byte first, whatever the machine: 34 12 reads as 0x1234.
  return uint16_t(b[0] | (b[1] << 8));
}

uint32_t ipstream::ReadWord32() {
  uint8_t b[4];
  ReadBytes(b, 4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

uint32_t ipstream::ReadWord() {
  return version_ == 0 ? ReadWord16() : ReadWord32();
}

int32_t ipstream::ReadInt() {
  // The int16_t step extends the sign: FF FF becomes -1, not 65535.
  return version_ == 0 ? int16_t(ReadWord16()) : int32_t(ReadWord32());
}

uint32_t ipstream::ReadVersion() {
  return version_ == 0 ? 0 : ReadWord32();
}

uint32_t ipstream::ReadCount(size_t minBytesEach) {
  uint32_t n = ReadWord();
  // Dividing avoids the overflow that n * minBytesEach could have. With 100 bytes left and 8 per
  // item, 12 passes and 13 fails. A minimum of 0 turns the check off.
  if (minBytesEach != 0 && n > Remaining() / minBytesEach) {
    failed_ = true;
    return 0;
  }
  return n;
}

std::string ipstream::ReadChars(size_t n, size_t keep) {
  if (n > Remaining()) {
    failed_ = true;
    return {};
  }
  // Only keep characters are returned, but all n are skipped: n = 10 and keep = 4 give 4
  // characters and leave the stream after the tenth.
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n < keep ? n : keep);
  pos_ += n;
  return s;
}

std::string ipstream::ReadString(size_t keep) {
  uint32_t n = ReadWord();
  return ReadChars(n, keep);
}

std::string ipstream::ReadClassName() {
  // One-byte lengths up to version 256 (255 stands for no name), then 32-bit ones.
  uint32_t n = version_ <= 256 ? ReadByte() : ReadWord32();
  if (version_ <= 256 && n == 255) n = 0;
  if (n == 0 || n > kMaxClassName) failed_ = true;
  if (failed_) return {};
  return ReadChars(n, n);
}

std::shared_ptr<const TStreamableClass> ipstream::ReadBodyHead() {
  if (ReadByte() != kBegin) failed_ = true;
  std::string name = ReadClassName();
  if (failed_) return nullptr;
  auto cls = FindStreamableClass(name);
  if (!cls) {
    // Set before the throw, so the stream still counts as failed after a caller catches the
    // exception.
    failed_ = true;
    throw TXStream(UnregisteredText(name));
  }
  return cls;
}

void ipstream::ReadBodyRest(const TStreamableClass& cls, TStreamableBase& object) {
  ++objects_;
  uint32_t classVersion = ReadVersion();
  cls.Read(object, *this, classVersion);
  // The closing byte shows whether the class's Read consumed exactly what was written; a mismatch
  // fails here instead of shifting later reads.
  if (ReadByte() != kEnd) failed_ = true;
}

bool ipstream::ReadObject(TStreamableBase& object) {
  auto cls = ReadBodyHead();
  if (!cls) return false;
  // Read is handed this object as the class's own type, so the dynamic type must match exactly
  // before any data is read.
  if (cls->Type != std::type_index(typeid(object))) {
    failed_ = true;
    return false;
  }
  ReadBodyRest(*cls, object);
  return good();
}

std::unique_ptr<TStreamableBase> ipstream::ReadObjectEntry() {
  uint8_t tag = ReadByte();
  // Null has two meanings: an entry written as null leaves the stream good, and damage sets
  // failed_.
  if (failed_ || tag == kTagNone) return nullptr;
  if (tag != kTagObject) {  // back references are not accepted, other tags are damage
    failed_ = true;
    return nullptr;
  }
  auto cls = ReadBodyHead();
  if (!cls) return nullptr;
  std::unique_ptr<TStreamableBase> object = cls->Build();
  TStreamableBase* built = object.get();
  if (!built || std::type_index(typeid(*built)) != cls->Type) {
    failed_ = true;
    return nullptr;
  }
  ReadBodyRest(*cls, *object);
  if (failed_) return nullptr;
  return object;
}

ifpstream::ifpstream(const std::string& path) {
  std::vector<uint8_t> bytes;
  // Non-blocking, so that a pipe or device in the page's place is refused instead of waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0) {
    // Tells a file that is absent from one that exists but could not be opened.
    nothingThere_ = errno == ENOENT || errno == ENOTDIR;
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bytes.clear();
  } else if (uint64_t(st.st_size) > MaxFileBytes) {
    tooLarge_ = true;
  } else {
    try {
      bytes.reserve(size_t(st.st_size));
      uint8_t buf[65536];
      for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Tested before the insert, so the buffer never grows past the limit.
        if (bytes.size() + size_t(n) > MaxFileBytes) {  // grown since it was looked at
          tooLarge_ = true;
          break;
        }
        bytes.insert(bytes.end(), buf, buf + n);
      }
    } catch (const std::bad_alloc&) {
      bytes = {};
    }
    if (tooLarge_) bytes = {};
    // The size test separates a truly empty file from one whose read or allocation failed; both
    // leave bytes empty.
    nothingThere_ = bytes.empty() && !tooLarge_ && st.st_size == 0;
  }
  if (fd >= 0) ::close(fd);
  Attach(std::move(bytes));
}

// ---- writing ----

opstream::opstream() {
  WriteByte(kHeader);
  WriteWord32(CurrentVersion);
}

void opstream::WriteBytes(const void* src, size_t n) {
  auto p = static_cast<const uint8_t*>(src);
  data_.insert(data_.end(), p, p + n);
}

void opstream::WriteByte(uint8_t v) {
  data_.push_back(v);
}

void opstream::WriteWord16(uint16_t v) {
  uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
  WriteBytes(b, 2);
}

void opstream::WriteWord32(uint32_t v) {
  uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  WriteBytes(b, 4);
}

void opstream::WriteString(std::string_view text) {
  // The length is always 32 bits, matching what ReadWord expects for a non-zero version.
  WriteWord32(uint32_t(text.size()));
  WriteBytes(text.data(), text.size());
}

void opstream::WriteObject(const TStreamableBase& object) {
  auto cls = FindStreamableClass(typeid(object));
  if (!cls) {
    failed_ = true;
    throw TXStream(UnregisteredText(typeid(object).name()));
  }
  // The right side is evaluated first, so the first object gets 1 and the next 2. Numbering comes
  // before the body, so a pointer back to this object from inside it becomes a reference instead
  // of endless recursion.
  numbers_[&object] = uint32_t(numbers_.size() + 1);
  WriteByte(kBegin);
  WriteString(cls->Name);
  WriteWord32(cls->Version);
  cls->Write(object, *this);
  WriteByte(kEnd);
}

void opstream::WriteObjectEntry(const TStreamableBase* object) {
  if (!object) {
    WriteByte(kTagNone);
    return;
  }
  auto it = numbers_.find(object);
  if (it != numbers_.end()) {
    WriteByte(kTagReference);
    WriteWord32(it->second);
    return;
  }
  WriteByte(kTagObject);
  WriteObject(*object);
}

namespace {

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so one is supplied for the caller to report.
    if (w == 0) errno = EIO;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

void SyncDirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  // "a" gives ".", "/a" gives "/" and "/x/a" gives "/x".
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::atomic<unsigned> g_tempCounter{0};

}  // namespace

bool ofpstream::Close() {
  if (failed_) {
    error_ = "the stream failed";
    return false;
  }
  // A page reached through a symbolic link is replaced where it really lives; the link stays.
  std::string target = path_;
  // realpath fails for a file that does not exist yet, and the path is then used as given.
  if (char* real = ::realpath(path_.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  // The temporary file sits beside the target because rename works only within one file system.
  // Process id and counter keep names apart, and O_EXCL refuses one already taken.
  std::string temp = target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = std::strerror(errno);
    failed_ = true;
    return false;
  }
  struct stat old {};
  int err = 0;
  // The data must be on disk before the rename; otherwise a crash could leave the new name on
  // incomplete contents.
  if (!WriteAll(fd, Bytes().data(), Bytes().size()) || ::fsync(fd) != 0) err = errno ? errno : EIO;
  // The replacement is a new file, so the old permission bits are copied over; a first save keeps
  // 0666 less the umask.
  if (err == 0 && ::stat(target.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  // close runs whatever happened before, but its error counts only if there is no earlier one.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    error_ = std::strerror(err);
    ::unlink(temp.c_str());
    failed_ = true;
    return false;
  }
  // The rename itself lasts through a crash only once the directory is synced. A failure here does
  // not change the result, as the new file is already in place.
  SyncDirectoryOf(target);
  return true;
}
