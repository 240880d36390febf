#include "plc/CTIClient.h"

#include <cstring>

namespace camp {
namespace {

constexpr char Digits[] = "0123456789ABCDEF";

// Writes value as width upper-case hex digits ("%0*X" for a value that fits).
char* PutHex(char* at, uint32_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    at[i] = Digits[value & 0xF];
    value >>= 4;
  }
  return at + width;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// width hex digits at text; -1 when one is not a digit.
int32_t GetHex(const char* text, int width) {
  int32_t value = 0;
  for (int i = 0; i < width; ++i) {
    int d = HexDigit(text[i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Appends the sum of positions 1 to the end and the closing "]"; returns the frame length.
int32_t CloseFrame(char* frame, char* end) {
  int32_t body = int32_t(end - frame);
  end = PutHex(end, SumCheck(frame + 1, body - 1), 4);
  *end++ = ']';
  return int32_t(end - frame);
}

}  // namespace

uint16_t SumCheck(const char* chars, int32_t length) {
  uint32_t sum = 0;
  for (int32_t i = 0; i < length; ++i) sum += uint8_t(chars[i]);
  return uint16_t(sum);
}

int32_t BuildWordRequest(char* frame, int32_t capacity, const char* command, int32_t address,
                         const uint16_t* words, int32_t count) {
  if (address < 0 || address > MaxAddress || count < 0 || count > MaxWords) return 0;
  if (capacity < 20 + 4 * count) return 0;
  char* at = frame;
  *at++ = '[';
  *at++ = command[0];
  *at++ = command[1];
  std::memset(at, '0', 6);
  at += 6;
  at = PutHex(at, uint32_t(address), 4);
  at = PutHex(at, uint32_t(count), 2);
  for (int32_t i = 0; i < count; ++i) at = PutHex(at, words[i], 4);
  return CloseFrame(frame, at);
}

int32_t BuildRawRequest(char* frame, int32_t capacity, int32_t code, const char* data, int32_t length) {
  if (length < 0 || length > MaxRawData || code < 0 || code > 0xFF) return 0;
  if (capacity < 28 + length) return 0;
  char* at = frame;
  *at++ = '[';
  *at++ = '0';
  *at++ = '2';
  std::memset(at, '0', 12);
  at += 12;
  at = PutHex(at, uint32_t(length + 10), 2);
  at = PutHex(at, uint32_t(code), 2);
  std::memcpy(at, data, size_t(length));
  at += length;
  std::memset(at, '?', 4);
  at += 4;
  return CloseFrame(frame, at);
}

bool FindReply(const char* bytes, int32_t count, Reply* reply) {
  // A frame holds no "[" inside, so the last "[" before a "]" opens the reply; a "]" with no "["
  // before it is the tail of something else.
  const char* open = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    if (bytes[i] == '[') {
      open = bytes + i;
    } else if (bytes[i] == ']' && open) {
      reply->text = open;
      reply->length = int32_t(bytes + i - open);
      return true;
    }
  }
  return false;
}

bool IsErrorReply(const Reply& reply) {
  return reply.length < 4 || reply.text[3] == 'F';
}

int32_t ParseReadReply(const Reply& reply, int16_t* words) {
  if (IsErrorReply(reply) || reply.length < 15) return BadReply;
  int32_t n = GetHex(reply.text + 13, 2);
  if (n < 0 || reply.length < 15 + 4 * n) return BadReply;
  for (int32_t j = 0; j < n; ++j)
    if (GetHex(reply.text + 15 + 4 * j, 4) < 0) return BadReply;
  for (int32_t j = 0; j < n; ++j) words[j] = int16_t(uint16_t(GetHex(reply.text + 15 + 4 * j, 4)));
  return n;
}

int32_t ParseWriteReply(const Reply& reply) {
  if (IsErrorReply(reply) || reply.length < 19) return BadReply;
  int32_t result = GetHex(reply.text + 15, 4);
  return result < 0 ? BadReply : result;
}

int32_t ParseRawReply(const Reply& reply, char* out, int32_t count) {
  if (IsErrorReply(reply) || count < 0 || reply.length < 19 + count) return BadReply;
  std::memcpy(out, reply.text + 19, size_t(count));
  return 1;
}

}  // namespace camp
