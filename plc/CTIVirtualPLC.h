#pragma once
// A CTI CAMP device ("camp/tcp"): blocks of 255 registers, register values -32768 to 32767.
#include "plc/TPolledPLC.h"

class CTIVirtualPLC : public TPolledPLC {
 public:
  static constexpr int32_t BlockSize = 255;
  CTIVirtualPLC(TWindow* parent, const DeviceConfig& config);
};
