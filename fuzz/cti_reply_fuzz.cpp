// CAMP replies as a device receives them: at most one frame buffer of bytes, found between their
// brackets and parsed as a read, a write and a raw reply.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "plc/CTIClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t count = size < size_t(camp::FrameSize) ? size : size_t(camp::FrameSize);
  // exactly as many bytes as were received, so that reading past them is caught
  std::unique_ptr<char[]> bytes(new char[count ? count : 1]);
  std::memcpy(bytes.get(), data, count);
  camp::Reply reply;
  if (!camp::FindReply(bytes.get(), int32_t(count), &reply)) return 0;
  if (reply.text < bytes.get() || reply.text + reply.length >= bytes.get() + count || reply.text[0] != '[' ||
      reply.text[reply.length] != ']')
    __builtin_trap();
  int16_t words[camp::MaxWords];
  int32_t n = camp::ParseReadReply(reply, words);
  if (n != ceBadReply && (n < 0 || n > camp::MaxWords || reply.length < 15 + 4 * n)) __builtin_trap();
  int32_t w = camp::ParseWriteReply(reply);
  if (w != ceBadReply && (w < 0 || w > 0xFFFF)) __builtin_trap();
  char raw[camp::FrameSize];
  camp::ParseRawReply(reply, raw, reply.length > 19 ? reply.length - 19 : 0);
  camp::ParseRawReply(reply, raw, reply.length - 18);
  return 0;
}
