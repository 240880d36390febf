// Modbus/TCP replies as the client receives them: a header, the size it announces (only when
// the header can begin our reply), then exactly that many bytes parsed as a read and as a write
// reply. The first input byte picks the buffer the values go to.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "plc/MBusTCP.h"
#include "plc/QORResults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  QORResults results(data[0] & 1 ? 400 : 6, 0);
  ++data;
  --size;
  if (size < size_t(MBusTCP::HeaderSize)) return 0;
  int32_t want = MBusTCP::ReplySize(data);
  if (want != 0 && (want < MBusTCP::HeaderSize + 1 || want > 6 + MBusTCP::MaxLengthField)) __builtin_trap();
  // exactly the bytes received, so that reading past them is caught
  size_t count = size < size_t(MBusTCP::BufferSize) ? size : size_t(MBusTCP::BufferSize);
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[count]);
  std::memcpy(bytes.get(), data, count);
  int32_t n = MBusTCP::ParseReply(bytes.get(), int32_t(count), MBusTCP::ReadHoldingRegisters, results);
  if (n != ceBadReply && (n < 0 || n > 127 || want != int32_t(count))) __builtin_trap();
  int32_t w = MBusTCP::ParseReply(bytes.get(), int32_t(count), MBusTCP::WriteMultipleRegisters, results);
  if (w != ceBadReply && (w < 0 || w > 0xFFFF || count != 12)) __builtin_trap();
  return 0;
}
