/*
 * Default answers of a PLC client: each request reports 0 registers and the link test fails until
 * a protocol class overrides them. ReadsRegisterOne calls the virtual ReadRegister, so it tests
 * the derived client's own request.
 */
#include "plc/QORClient.h"

#include "plc/QORResults.h"

int32_t QORClient::ReadRegister(QORResults&, int32_t, int32_t, int32_t) {
  return 0;
}
int32_t QORClient::ReadRegisters(QORResults&, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}
int32_t QORClient::WriteRegister(QORResults&, int32_t, int32_t, int32_t) {
  return 0;
}
int32_t QORClient::WriteRegisters(QORResults&, int32_t, int32_t, int32_t, int32_t) {
  return 0;
}
bool QORClient::TestLink() {
  return false;
}
int32_t QORClient::OnSocketEvent(QORResults&, int32_t*, int32_t, LPARAM) {
  return 0;
}

// The limit itself passes: for code 1 a count of 128 gives 1, and 129 gives ceTooManyItems.
int32_t QORClient::Validate(int32_t typeCode, int32_t count) {
  switch (typeCode) {
    case 1:
    case 9:
    case 10:
    case 14:
    case 15:
    case 18:
      return count > 128 ? ceTooManyItems : 1;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 16:
    case 17:
      return count > 256 ? ceTooManyItems : 1;
    default:
      return ceBadMemoryType;
  }
}

bool QORClient::ReadsRegisterOne() {
  QORResults results(256, 0);
  return ReadRegister(results, 1, 1, 0) == 1;
}
