#pragma once
// Modbus/TCP client: read holding registers (function 3) and write multiple registers
// (function 16), one request outstanding at a time, each answered by one reply on the same
// connection. Every frame starts with the MBAP header:
//   transaction id (2), protocol id 0 (2), length (2) = bytes after it, unit id 1 (1)
// and all multi-byte fields are big-endian.
#include <cstdint>

#include "plc/QORClient.h"

class MBusTCP : public QORClient {
 public:
  static constexpr int32_t BufferSize = 1024;
  static constexpr int32_t HeaderSize = 7;
  // Largest MBAP length field: a Modbus ADU is at most 260 bytes.
  static constexpr int32_t MaxLengthField = 254;
  static constexpr uint16_t Transaction = 1;  // every request carries transaction id 1
  static constexpr uint8_t ReadHoldingRegisters = 3;
  static constexpr uint8_t WriteMultipleRegisters = 16;
  static constexpr uint8_t Diagnostics = 8;
  static constexpr int32_t MaxWriteCount = 127;  // the byte count field holds 2n in 8 bits

  MBusTCP(HWND window, UINT message, WORD version);
  // Connects at once when the socket library started.
  MBusTCP(HWND window, UINT message, WORD version, const char* host, const char* service);
  ~MBusTCP() override;

  // Keep-alive, linger 0 s, out-of-band data inline (each of these failing aborts the connect),
  // and no send delay (a failure is ignored).
  int32_t PreConnect() override;

  // address is 1-based (1 to 65536); register values arrive as 0 to 65535 in the long view.
  int32_t ReadRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) override;
  int32_t ReadRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                        int32_t async) override;
  // Sends the low 16 bits of the long elements; returns the quantity the reply reports.
  int32_t WriteRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) override;
  int32_t WriteRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                         int32_t async) override;
  bool TestLink() override { return ReadsRegisterOne(); }

  // Frames apart from the socket. Builders return the request's length.
  static int32_t BuildReadRequest(uint8_t* out, int32_t address, int32_t count);
  static int32_t BuildWriteRequest(uint8_t* out, int32_t address, const QORResults& results, int32_t count);
  static int32_t BuildDiagnosticsRequest(uint8_t* out, uint16_t data);  // sub-function 0x0015
  // The whole size of the reply that a header announces, or 0 when the header cannot begin the
  // reply to our request: a transaction id that is not ours, or a length field outside Modbus's
  // bounds (the bytes that follow cannot then be framed).
  static int32_t ReplySize(const uint8_t* header);
  // A complete reply of size bytes to a request of the given function: the register count
  // (function 3; values stored into results) or the quantity written (function 16), or
  // ceBadReply for an exception reply, another function, or fields that disagree with each other
  // or with size; then nothing is stored.
  static int32_t ParseReply(const uint8_t* reply, int32_t size, uint8_t function, QORResults& results);

 private:
  int32_t Request(QORResults& results, uint8_t function, int32_t length, int32_t async);
  bool DiscardStaleBytes();  // false: the peer keeps sending; closed, WSAECONNABORTED
  int32_t ReceiveExactly(uint8_t* into, int32_t count);  // 0, or ceSocketError
  void Desynchronised();                                 // closes the connection, keeping the error number

  uint8_t send_[BufferSize] = {};
  uint8_t receive_[BufferSize] = {};
  int32_t requestLength_ = 0;
  int32_t transaction_ = 0;
};
