#pragma once
// MBUSVirtualPLC speaks Modbus/TCP; everything else is the shared engine in plc/TPolledPLC.h.
#include <cstdint>

#include "plc/TPolledPLC.h"

// A Modbus/TCP device ("modbus/tcp"): blocks of 100 registers, register values 0 to 65535.
class MBUSVirtualPLC : public TPolledPLC {
 public:
  static constexpr int32_t BlockSize = 100;
  MBUSVirtualPLC(TWindow* parent, const DeviceConfig& config);
};
