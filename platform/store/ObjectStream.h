#pragma once
// Persistent object streams: a little-endian binary format with a stream header, tagged object
// entries, class names, class version words and counted strings.
//
//   stream header   ":" then u32 stream version (0x0101); without ":" the stream is version 0
//   object entry    tag 0x00 no object | 0x01 u32 number of an object written before | 0x02 body
//   object body     "[" class name (u32 length, characters) u32 class version, record, "]"
//
// Objects are numbered from 1 in the order in which their bodies begin. Version-0 streams (written
// before the header existed) have 16-bit words, counts and string lengths, one-byte name lengths and
// no version words; versions up to 256 have one-byte name lengths. The writer always writes 0x0101.
//
// A reader never trusts a length or a count: each is checked against the bytes the stream still
// holds. Once a stream has failed every further read yields nothing (0, empty, no object) at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/Streamable.h"

// Raised for a class name (reading) or a class (writing) that is not registered.
class TXStream : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class pstream {
 public:
  static constexpr uint32_t CurrentVersion = 0x0101;

  bool good() const { return !failed_; }
  bool bad() const { return failed_; }
  void SetFailed() { failed_ = true; }
  uint32_t GetVersion() const { return version_; }

 protected:
  uint32_t version_ = CurrentVersion;
  bool failed_ = false;
};

// Reads a stream held in memory.
class ipstream : public pstream {
 public:
  ipstream(const void* data, size_t size);
  explicit ipstream(std::vector<uint8_t> bytes);

  bool HadHeader() const { return hadHeader_; }
  size_t Remaining() const { return failed_ ? 0 : data_.size() - pos_; }

  uint8_t ReadByte();
  uint16_t ReadWord16();
  uint32_t ReadWord32();
  uint32_t ReadWord();                   // the stream's word: 32 bits, 16 in a version-0 stream
  int32_t ReadInt();                     // a signed word: 16 bits sign-extended in a version-0 stream
  void ReadBytes(void* dest, size_t n);  // dest is zero-filled when the stream holds fewer
  uint32_t ReadVersion();                // a class or level version word; 0 in a version-0 stream
  // A count of items each at least minBytesEach long: fails the stream when it cannot hold them.
  uint32_t ReadCount(size_t minBytesEach);
  // A counted string; characters beyond keep are read and dropped.
  std::string ReadString(size_t keep = SIZE_MAX);

  // The body of an object into an existing object; the name read must be the object's own class.
  // Raises TXStream for a name no class is registered under. False when the stream has failed.
  bool ReadObject(TStreamableBase& object);
  // One tagged entry: no object (tag 0) gives none; a new object (tag 2) is built by its class's
  // builder and returned. A back reference, any other tag, or an object whose reading failed the
  // stream gives none and leaves the stream failed. Raises TXStream as ReadObject does.
  std::unique_ptr<TStreamableBase> ReadObjectEntry();
  uint32_t ObjectCount() const { return objects_; }

 protected:
  ipstream() = default;
  void Attach(std::vector<uint8_t> bytes);

 private:
  std::string ReadChars(size_t n, size_t keep);
  std::string ReadClassName();
  std::shared_ptr<const TStreamableClass> ReadBodyHead();
  void ReadBodyRest(const TStreamableClass& cls, TStreamableBase& object);

  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  bool hadHeader_ = false;
  uint32_t objects_ = 0;
};

// Reads a whole regular file. A file that cannot be read leaves the stream failed from the start:
// so does one larger than MaxFileBytes (far above any real page: 10,000 controls take under 1 MB),
// refused before anything is read, and one whose bytes cannot all be held in memory.
class ifpstream : public ipstream {
 public:
  static constexpr size_t MaxFileBytes = size_t(64) << 20;

  explicit ifpstream(const std::string& path);
  // True when there was nothing to read: no such file, or an empty one.
  bool NothingThere() const { return nothingThere_; }
  bool TooLarge() const { return tooLarge_; }  // beyond MaxFileBytes

 private:
  bool nothingThere_ = false;
  bool tooLarge_ = false;
};

// Writes a stream into memory, starting with the stream header.
class opstream : public pstream {
 public:
  opstream();

  void WriteByte(uint8_t v);
  void WriteWord16(uint16_t v);
  void WriteWord32(uint32_t v);
  void WriteWord(uint32_t v) { WriteWord32(v); }
  void WriteInt(int32_t v) { WriteWord32(uint32_t(v)); }
  void WriteBytes(const void* src, size_t n);
  void WriteString(std::string_view text);  // counted string

  // An object body; raises TXStream (and fails the stream) for a class that is not registered.
  void WriteObject(const TStreamableBase& object);
  // A tagged entry: none for null, a back reference for an object already written, else a body.
  void WriteObjectEntry(const TStreamableBase* object);

  const std::vector<uint8_t>& Bytes() const { return data_; }

 private:
  std::vector<uint8_t> data_;
  std::unordered_map<const TStreamableBase*, uint32_t> numbers_;
};

// Writes a file: the bytes go to a temporary file beside it, which replaces the file on Close, so a
// write that fails never leaves a damaged or shortened file behind.
class ofpstream : public opstream {
 public:
  explicit ofpstream(std::string path) : path_(std::move(path)) {}
  bool Close();  // false (and the old file untouched) when the stream failed or the file cannot be written
  const std::string& LastError() const { return error_; }

 private:
  std::string path_;
  std::string error_;
};
