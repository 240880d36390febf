#pragma once
// The TCP flavour of the socket wrapper: its protocol name and a buffer for formatted sends.
#include "plc/kvTWinsock.h"

class kvTTCPsock : public kvTWinsock {
 public:
  kvTTCPsock(HWND window, UINT message, WORD version);
  ~kvTTCPsock() override;

  int32_t Connect(const char* host, const char* service) {
    return kvTWinsock::Connect(host, service, protocol_);
  }
  int32_t Listen(const char* service, int backlog) { return kvTWinsock::Listen(service, protocol_, backlog); }
  using kvTWinsock::Connect;
  using kvTWinsock::Listen;

  const char* Protocol() const { return protocol_; }

  // Sends the text without its terminator.
  kvTTCPsock& operator<<(const char* text);
  // Receives into buffer as many bytes as the text already in it is long.
  kvTTCPsock& operator>>(char* buffer);
  // Formats into the format buffer (cut at its size) and sends it; the result of SendAll.
  int SendF(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  char protocol_[10] = "tcp";
  char format_[1024] = {};
  int32_t formatLength_ = 0;
};
