#include "plc/MBusTCP.h"

#include <cstring>

#include "plc/QORResults.h"

namespace {

void Put16(uint8_t* at, uint32_t v) {
  at[0] = uint8_t(v >> 8);
  at[1] = uint8_t(v);
}

uint32_t Get16(const uint8_t* at) {
  return uint32_t(at[0]) << 8 | at[1];
}

// MBAP header with transaction id 1, protocol 0, unit 1.
void PutHeader(uint8_t* out, uint32_t length) {
  Put16(out, MBusTCP::Transaction);
  Put16(out + 2, 0);
  Put16(out + 4, length);
  out[6] = 1;
}

// The starting address on the wire has 16 bits: registers 1 to 65536.
bool AddressFits(int32_t address) {
  return address > 0 && address <= 65536;
}

}  // namespace

MBusTCP::MBusTCP(HWND window, UINT message, WORD version) : QORClient(window, message, version) {}

MBusTCP::MBusTCP(HWND window, UINT message, WORD version, const char* host, const char* service)
    : MBusTCP(window, message, version) {
  if (StartupError() == 0) Connect(host, service);
}

MBusTCP::~MBusTCP() {
  CloseSocket();
}

int32_t MBusTCP::PreConnect() {
  BOOL on = TRUE;
  const char* v = reinterpret_cast<const char*>(&on);
  linger l{1, 0};
  if (SetSockOpt(SOL_SOCKET, SO_KEEPALIVE, v, sizeof on) == SOCKET_ERROR) return -1;
  if (SetSockOpt(SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l) == SOCKET_ERROR)
    return -1;
  if (SetSockOpt(SOL_SOCKET, SO_OOBINLINE, v, sizeof on) == SOCKET_ERROR) return -1;
  SetSockOpt(IPPROTO_TCP, TCP_NODELAY, v, sizeof on);
  return 1;
}

int32_t MBusTCP::BuildReadRequest(uint8_t* out, int32_t address, int32_t count) {
  PutHeader(out, 6);
  out[7] = ReadHoldingRegisters;
  Put16(out + 8, uint32_t(address - 1));
  Put16(out + 10, uint32_t(count));
  return 12;
}

int32_t MBusTCP::BuildWriteRequest(uint8_t* out, int32_t address, const QORResults& results, int32_t count) {
  PutHeader(out, uint32_t(7 + 2 * count));
  out[7] = WriteMultipleRegisters;
  Put16(out + 8, uint32_t(address - 1));
  Put16(out + 10, uint32_t(count));
  out[12] = uint8_t(2 * count);
  for (int32_t i = 0; i < count; ++i) {
    int32_t v = 0;
    results.GetLong(&v, i);
    Put16(out + 13 + 2 * i, uint32_t(v) & 0xFFFF);
  }
  return 13 + 2 * count;
}

int32_t MBusTCP::BuildDiagnosticsRequest(uint8_t* out, uint16_t data) {
  PutHeader(out, 6);
  out[7] = Diagnostics;
  Put16(out + 8, 0x0015);
  Put16(out + 10, data);
  return 12;
}

int32_t MBusTCP::ReplySize(const uint8_t* header) {
  uint32_t length = Get16(header + 4);
  // A length of 0 or 1 holds no function code; "length - 1" of it must never become a size.
  if (Get16(header) != Transaction || length < 2 || length > uint32_t(MaxLengthField)) return 0;
  return int32_t(6 + length);
}

int32_t MBusTCP::ParseReply(const uint8_t* reply, int32_t size, uint8_t function, QORResults& results) {
  if (size < HeaderSize + 1 || ReplySize(reply) != size) return ceBadReply;
  if (reply[7] != function) return ceBadReply;  // another function, or an exception reply (bit 7)
  if (function == WriteMultipleRegisters) return size == 12 ? int32_t(Get16(reply + 10)) : ceBadReply;
  if (function != ReadHoldingRegisters || size < 9) return ceBadReply;
  int32_t bytes = reply[8];
  if (bytes != size - 9 || bytes % 2 != 0) return ceBadReply;  // byte count disagrees with the length
  int32_t n = bytes / 2;
  for (int32_t i = 0; i < n; ++i) {
    int32_t v = int32_t(Get16(reply + 9 + 2 * i));
    results.SetLong(&v, i);  // values beyond the buffer's elements are not stored
  }
  return n;
}

int32_t MBusTCP::ReadRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) {
  return ReadRegisters(results, memoryType, address, 1, async);
}

int32_t MBusTCP::ReadRegisters(QORResults& results, int32_t, int32_t address, int32_t count, int32_t async) {
  if (!AddressFits(address)) return ceBadAddress;
  if (async && AsyncSelect(FD_READ | FD_OOB | FD_CLOSE) == SOCKET_ERROR) return ceSocketError;
  transaction_ = Transaction;
  std::memset(send_, 0, sizeof send_);
  return Request(results, ReadHoldingRegisters, BuildReadRequest(send_, address, count), async);
}

int32_t MBusTCP::WriteRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async) {
  return WriteRegisters(results, memoryType, address, 1, async);
}

int32_t MBusTCP::WriteRegisters(QORResults& results, int32_t, int32_t address, int32_t count, int32_t async) {
  if (!AddressFits(address)) return ceBadAddress;
  if (count < 0 || count > MaxWriteCount) return ceTooManyItems;
  if (async && AsyncSelect(FD_READ | FD_OOB | FD_CLOSE) == SOCKET_ERROR) return ceSocketError;
  transaction_ = Transaction;
  std::memset(send_, 0, sizeof send_);
  return Request(results, WriteMultipleRegisters, BuildWriteRequest(send_, address, results, count), async);
}

// Bytes waiting before a request belong to no request of ours (a reply that came after its
// request gave up, or trailing bytes): reading them now keeps the next reply in step.
// Bytes waiting before a request are the tail of an earlier reply or one that came too late: at most
// one buffer's worth, read once. A peer that keeps sending is out of step (or not a PLC): reading on
// would never end, so the connection is closed and the request fails as a socket error.
bool MBusTCP::DiscardStaleBytes() {
  uint32_t waiting = 0;
  if (IoctlSocket(FIONREAD, &waiting) != 0 || waiting == 0) return true;
  if (waiting <= sizeof receive_ && Recv(reinterpret_cast<char*>(receive_), int(waiting)) == int(waiting) &&
      IoctlSocket(FIONREAD, &waiting) == 0 && waiting == 0)
    return true;
  Close();
  WSASetLastError(WSAECONNABORTED);
  return false;
}

int32_t MBusTCP::ReceiveExactly(uint8_t* into, int32_t count) {
  for (int32_t got = 0; got < count;) {
    int n = Recv(reinterpret_cast<char*>(into + got), count - got);
    if (n == SOCKET_ERROR) return ceSocketError;
    if (n == 0) {
      // Closed by the PLC: an error that makes the device reconnect.
      WSASetLastError(WSAECONNRESET);
      return ceSocketError;
    }
    got += n;
  }
  return 0;
}

void MBusTCP::Desynchronised() {
  int error = WSAGetLastError();
  Close();
  WSASetLastError(error);
}

int32_t MBusTCP::Request(QORResults& results, uint8_t function, int32_t length, int32_t async) {
  requestLength_ = length;
  if (!DiscardStaleBytes()) return ceSocketError;
  int sent = Send(reinterpret_cast<const char*>(send_), requestLength_);
  if (sent == SOCKET_ERROR) return ceSocketError;
  if (async) return sent;

  AsyncSelect(0);
  uint32_t blocking = 0;
  IoctlSocket(FIONBIO, &blocking);
  std::memset(receive_, 0, sizeof receive_);
  // A reply cut short or never come may still arrive later: the connection is closed so that
  // it cannot be taken for the reply to the next request.
  if (ReceiveExactly(receive_, HeaderSize) != 0) return Desynchronised(), ceSocketError;
  int32_t size = ReplySize(receive_);
  if (size == 0) return Desynchronised(), ceBadReply;
  if (ReceiveExactly(receive_ + HeaderSize, size - HeaderSize) != 0) return Desynchronised(), ceSocketError;
  return ParseReply(receive_, size, function, results);
}
