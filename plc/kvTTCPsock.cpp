/*
 * Sends plain and formatted text through the base class's socket, and closes that socket on
 * destruction.
 */
#include "plc/kvTTCPsock.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

kvTTCPsock::kvTTCPsock(HWND window, UINT message, WORD version) : kvTWinsock(window, message, version) {}

kvTTCPsock::~kvTTCPsock() {
  CloseSocket();
}

kvTTCPsock& kvTTCPsock::operator<<(const char* text) {
  if (text) SendAll(text, int(std::strlen(text)));
  return *this;
}

kvTTCPsock& kvTTCPsock::operator>>(char* buffer) {
  if (buffer) Recv(buffer, int(std::strlen(buffer)));
  return *this;
}

int kvTTCPsock::SendF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(format_, sizeof format_, format, args);
  va_end(args);
  if (n < 0) return n;
  // vsnprintf returns the uncut length: for 2000 characters n is 2000, but the buffer holds 1023
  // and its terminator.
  formatLength_ = n < int(sizeof format_) ? n : int(sizeof format_) - 1;
  return SendAll(format_, formatLength_);
}
