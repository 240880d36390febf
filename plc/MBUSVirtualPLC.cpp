/*
 * Sets up the shared polling engine with a Modbus client and 100-register blocks.
 */
#include "plc/MBUSVirtualPLC.h"

#include "plc/MBusTCP.h"

MBUSVirtualPLC::MBUSVirtualPLC(TWindow* parent, const DeviceConfig& config)
    : TPolledPLC(parent, config, BlockSize, MakeClient<MBusTCP>, false) {}
