#pragma once
// What a memory reference reads and writes in a device.
#include <cstdint>

enum TMemoryType : int32_t {
  mtDigital = 0,    // one bit of a register
  mtAnalog16 = 1,   // one register
  mtAnalog32 = 2,   // two registers, high word first
  mtIEEEFloat = 3,  // two registers, high word of the float's bits first
  mtString = 4,     // refused by every device
  mtStatus = 5,     // the device's ten statistics words, addresses 0 to 9
};
