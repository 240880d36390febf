#pragma once
// CTI CAMP over TCP ("camp/tcp"): ASCII frames
//   "[" command(2) "000000" address(4) count(2) data(4 each) sum(4) "]"
// with every number in upper-case hexadecimal and the sum check the sum of the character codes
// between "[" and the sum.
#include <cstdint>

#include "plc/QORClient.h"

namespace camp {

constexpr int32_t FrameSize = 1050;        // one buffer for the request and for its reply
constexpr int32_t MaxAddress = 0xFFFF;     // four digits in the address field
constexpr int32_t MaxWords = 0xFF;         // two digits in the count field
constexpr int32_t MaxRawData = 0xFF - 10;  // the raw request sends its data length + 10 in two digits

// The sum of the character codes, kept to the 16 bits of its four digits.
uint16_t SumCheck(const char* chars, int32_t length);

// A word request: "04" reads (one data word, the count), "06" writes (the values). Returns the frame's
// length (20 + 4 x words), or 0 when the address, the count or the frame does not fit.
int32_t BuildWordRequest(char* frame, int32_t capacity, const char* command, int32_t address,
                         const uint16_t* words, int32_t count);
// The "02" request: twelve "0", the data length + 10, the code, the raw data, "????", sum, "]".
int32_t BuildRawRequest(char* frame, int32_t capacity, int32_t code, const char* data, int32_t length);

// A reply within the bytes received: the first "]" that follows a "[", and the last "[" before it.
// Bytes before that "[" and after that "]" do not belong to it.
struct Reply {
  const char* text = nullptr;  // text[0] is "["
  int32_t length = 0;          // characters before the "]"
};
bool FindReply(const char* bytes, int32_t count, Reply* reply);

// "F" at position 3 marks an error reply; so does a reply too short to have a position 3.
bool IsErrorReply(const Reply& reply);
// Read reply: n at 13-14, then n words of four digits taken as signed 16 bits. Returns n with
// words[0..n-1] filled (words holds MaxWords), or ceBadReply for an error reply, a reply shorter than
// its n words or digits that are not hexadecimal; then nothing is filled.
int32_t ParseReadReply(const Reply& reply, int16_t* words);
// Write reply: the result at 15-18 (0 to 65535), or ceBadReply.
int32_t ParseWriteReply(const Reply& reply);
// Reply to the "02" request: count characters from position 19 into out. Returns 1, or ceBadReply.
int32_t ParseRawReply(const Reply& reply, char* out, int32_t count);

}  // namespace camp

// The CAMP protocol client: one request at a time on its socket, blocking (the reply is awaited and
// parsed) or asynchronous (the request is sent and the reply comes through OnSocketEvent). Only
// Analog16 registers, addresses 1 to 0xFFFF and up to 0xFF words per request fit its frames.
class CTIClient : public QORClient {
 public:
  CTIClient(HWND window, UINT message, WORD version);
  ~CTIClient() override;

  int32_t ReadRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) override;
  int32_t ReadRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                        int32_t async) override;
  int32_t WriteRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) override;
  int32_t WriteRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                         int32_t async) override;
  bool TestLink() override;
  // A read reply in the asynchronous mode: on FD_READ stores n, -1 or -10 in *result and returns 1;
  // returns the error code of a failed notification, or the event code of any other event.
  int32_t OnSocketEvent(QORResults& results, int32_t* result, int32_t memoryType,
                        LPARAM notification) override;

  // The "02" request: length raw data characters with a code; on a good reply, count characters of
  // its data into reply. Returns 1 or a TClientError (ceTooManyItems: the data or the code does not
  // fit its field).
  int32_t RawRequest(int32_t code, const char* data, int32_t length, char* reply, int32_t count);

  int32_t LastTransferResult() const { return lastResult_; }

 private:
  int32_t Read(QORResults& results, int32_t memoryType, int32_t address, int32_t count, int32_t async,
               bool allInFirst);
  int32_t Write(QORResults& results, int32_t memoryType, int32_t address, int32_t count, int32_t async);
  // Checks that apply to every request, asks for notifications in the asynchronous mode and
  // clears the frame buffer: 0 or a TClientError.
  int32_t Begin(int32_t memoryType, int32_t address, int32_t count, int32_t async);
  // Sends the frame built in the buffer; blocking, waits for the reply. Returns a TClientError,
  // the bytes sent (asynchronous) or 0 with *reply set.
  int32_t Exchange(int32_t length, int32_t async, camp::Reply* reply);
  int32_t Receive(camp::Reply* reply);
  int32_t ReceiveFailed();  // closes the connection; ceSocketError
  bool DiscardUnread();     // false: the peer keeps sending; closed, WSAECONNABORTED

  char frame_[camp::FrameSize];
  int32_t lastResult_ = 0;  // of the last send or receive
};
