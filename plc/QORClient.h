#pragma once
// The interface through which a device talks to its PLC: a TCP socket with request operations
// that read and write registers to and from a value buffer. A client is used by its device's
// worker alone; another thread only closes (or cancels) its socket.
#include <cstdint>

#include "plc/kvTTCPsock.h"

class QORResults;

// Results below zero of every request operation; 0 or more is the count the reply reports
// (blocking) or the number of bytes sent (asynchronous).
enum TClientError : int32_t {
  ceSocketError = -1,    // WSAGetLastError tells which; also a connection closed by the peer
  ceBadReply = -10,      // wrong function code, exception or error reply, malformed reply
  ceTooManyItems = -21,  // Validate
  ceBadMemoryType = -22,
  ceBadAddress = -23,  // register address not above 0
};

class QORClient : public kvTTCPsock {
 public:
  QORClient(HWND window, UINT message, WORD version) : kvTTCPsock(window, message, version) {}

  // memoryType is a TMemoryType number (the devices pass 1, Analog16); async 0 waits for the
  // reply and parses it, async 1 only sends the request.
  virtual int32_t ReadRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async);
  virtual int32_t ReadRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                                int32_t async);
  virtual int32_t WriteRegister(QORResults& results, int32_t memoryType, int32_t address, int32_t async);
  virtual int32_t WriteRegisters(QORResults& results, int32_t memoryType, int32_t address, int32_t count,
                                 int32_t async);
  // Connection test: true when a blocking read of register 1 reports one register.
  virtual bool TestLink();
  // A reply that arrives as a notification (asynchronous mode); notification is the lParam of
  // the socket message.
  virtual int32_t OnSocketEvent(QORResults& results, int32_t* result, int32_t memoryType,
                                LPARAM notification);
  // Count check for a wider numbering of type codes than TMemoryType: 1 or ceTooManyItems, or
  // ceBadMemoryType for an unknown code.
  virtual int32_t Validate(int32_t typeCode, int32_t count);

 protected:
  // The connection test both clients share: ReadRegister(1) into a 256-byte buffer of its own.
  bool ReadsRegisterOne();
};
