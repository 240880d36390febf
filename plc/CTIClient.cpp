#include "plc/CTIClient.h"

#include <cstring>

#include "plc/QORResults.h"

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
  if (IsErrorReply(reply) || reply.length < 15) return ceBadReply;
  int32_t n = GetHex(reply.text + 13, 2);
  if (n < 0 || reply.length < 15 + 4 * n) return ceBadReply;
  for (int32_t j = 0; j < n; ++j)
    if (GetHex(reply.text + 15 + 4 * j, 4) < 0) return ceBadReply;
  for (int32_t j = 0; j < n; ++j) words[j] = int16_t(uint16_t(GetHex(reply.text + 15 + 4 * j, 4)));
  return n;
}

int32_t ParseWriteReply(const Reply& reply) {
  if (IsErrorReply(reply) || reply.length < 19) return ceBadReply;
  int32_t result = GetHex(reply.text + 15, 4);
  return result < 0 ? ceBadReply : result;
}

int32_t ParseRawReply(const Reply& reply, char* out, int32_t count) {
  if (IsErrorReply(reply) || count < 0 || reply.length < 19 + count) return ceBadReply;
  std::memcpy(out, reply.text + 19, size_t(count));
  return 1;
}

}  // namespace camp

namespace {

constexpr int32_t Analog16 = 1;

}  // namespace

CTIClient::CTIClient(HWND window, UINT message, WORD version) : QORClient(window, message, version) {
  std::memset(frame_, 0, sizeof frame_);
}

CTIClient::~CTIClient() {
  CloseSocket();
}

int32_t CTIClient::ReadRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) {
  return Read(results, memoryType, address, 1, async, true);
}

int32_t CTIClient::ReadRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                                 int32_t async) {
  return Read(results, memoryType, address, count, async, false);
}

int32_t CTIClient::WriteRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) {
  return Write(results, memoryType, address, 1, async);
}

int32_t CTIClient::WriteRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                                  int32_t async) {
  return Write(results, memoryType, address, count, async);
}

bool CTIClient::TestLink() {
  return ReadsRegisterOne();
}

int32_t CTIClient::Begin(int32_t memoryType, int32_t address, int32_t count, int32_t async) {
  if (memoryType != Analog16) return ceBadMemoryType;
  if (address <= 0 || address > camp::MaxAddress) return ceBadAddress;
  if (count < 0 || count > camp::MaxWords) return ceTooManyItems;
  if (async == 1 && AsyncSelect(FD_READ | FD_OOB | FD_CLOSE) == SOCKET_ERROR) return ceSocketError;
  if (!DiscardUnread()) return ceSocketError;
  std::memset(frame_, 0, sizeof frame_);
  return 0;
}

// Bytes still waiting belong to an earlier reply (its tail, or a reply that came too late): they
// must not be read as the start of the next one. They are at most one frame's worth, read once; a
// peer that keeps sending is out of step, and the connection is closed rather than read for ever.
bool CTIClient::DiscardUnread() {
  uint32_t waiting = 0;
  if (IoctlSocket(FIONREAD, &waiting) != 0 || waiting == 0) return true;
  if (waiting <= sizeof frame_ && Recv(frame_, int(waiting), 0) == int(waiting) &&
      IoctlSocket(FIONREAD, &waiting) == 0 && waiting == 0)
    return true;
  Close();
  WSASetLastError(WSAECONNABORTED);
  return false;
}

int32_t CTIClient::Read(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                        int32_t async, bool allInFirst) {
  int32_t r = Begin(memoryType, address, count, async);
  if (r < 0) return r;
  uint16_t word = uint16_t(count);
  int32_t length = camp::BuildWordRequest(frame_, sizeof frame_, "04", address, &word, 1);
  camp::Reply reply;
  r = Exchange(length, async, &reply);
  if (r < 0 || async != 0) return r;
  int16_t words[camp::MaxWords];
  int32_t n = camp::ParseReadReply(reply, words);
  for (int32_t j = 0; j < n; ++j) {
    int32_t value = words[j];
    results.SetLong(&value, allInFirst ? 0 : j);  // words beyond the buffer are not stored
  }
  return n;
}

int32_t CTIClient::Write(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                         int32_t async) {
  int32_t r = Begin(memoryType, address, count, async);
  if (r < 0) return r;
  uint16_t words[camp::MaxWords];
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    results.GetLong(&value, i);
    words[i] = uint16_t(value);  // the register's 16 bits
  }
  int32_t length = camp::BuildWordRequest(frame_, sizeof frame_, "06", address, words, count);
  camp::Reply reply;
  r = Exchange(length, async, &reply);
  if (r < 0 || async != 0) return r;
  return camp::ParseWriteReply(reply);
}

int32_t CTIClient::RawRequest(int32_t code, const char* data, int32_t length, char* reply, int32_t count) {
  if (length < 0 || length > camp::MaxRawData || code < 0 || code > 0xFF) return ceTooManyItems;
  if (!DiscardUnread()) return ceSocketError;
  std::memset(frame_, 0, sizeof frame_);
  int32_t sent = camp::BuildRawRequest(frame_, sizeof frame_, code, data, length);
  camp::Reply answer;
  int32_t r = Exchange(sent, 0, &answer);
  return r < 0 ? r : camp::ParseRawReply(answer, reply, count);
}

int32_t CTIClient::Exchange(int32_t length, int32_t async, camp::Reply* reply) {
  lastResult_ = Send(frame_, length, 0);
  if (lastResult_ == SOCKET_ERROR) return ceSocketError;
  std::memset(frame_, 0, sizeof frame_);
  if (async != 0) return lastResult_;
  // asking for notifications made the socket non-blocking
  AsyncSelect(0);
  uint32_t blocking = 0;
  IoctlSocket(FIONBIO, &blocking);
  return Receive(reply);
}

int32_t CTIClient::Receive(camp::Reply* reply) {
  int32_t received = 0;
  while (received < int32_t(sizeof frame_)) {
    lastResult_ = Recv(frame_ + received, int(sizeof frame_) - received, 0);
    if (lastResult_ == SOCKET_ERROR) return ReceiveFailed();
    if (lastResult_ == 0) {
      WSASetLastError(WSAECONNRESET);  // closed by the PLC: no call failed to say so
      return ReceiveFailed();
    }
    received += lastResult_;
    if (camp::FindReply(frame_, received, reply)) return 0;
  }
  return ceBadReply;  // the buffer is full and holds no whole reply
}

// A reply cut short or not come yet may still arrive, and nothing in a CAMP frame tells whose
// reply it is: the connection is closed (keeping the error number) so that it can never be read
// as the reply to the next request.
int32_t CTIClient::ReceiveFailed() {
  int error = WSAGetLastError();
  Close();
  WSASetLastError(error);
  return ceSocketError;
}

int32_t CTIClient::OnSocketEvent(QORResults& results, int32_t* result, int32_t, LPARAM notification) {
  if (WSAGETSELECTERROR(notification) != 0) return WSAGETSELECTERROR(notification);
  WORD event = WSAGETSELECTEVENT(notification);
  if (event != FD_READ) return event;
  std::memset(frame_, 0, sizeof frame_);
  lastResult_ = Recv(frame_, int(sizeof frame_), 0);
  camp::Reply reply;
  int16_t words[camp::MaxWords];
  if (lastResult_ == SOCKET_ERROR || lastResult_ == 0) {
    *result = ceSocketError;
  } else if (!camp::FindReply(frame_, lastResult_, &reply)) {
    *result = ceBadReply;
  } else {
    *result = camp::ParseReadReply(reply, words);
    for (int32_t j = 0; j < *result; ++j) {
      int32_t value = words[j];
      results.SetLong(&value, j);
    }
  }
  return 1;
}
