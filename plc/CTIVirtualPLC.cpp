/*
 * Sets up the shared polling engine with a CAMP client and 255-register blocks.
 */
#include "plc/CTIVirtualPLC.h"

#include "plc/CTIClient.h"

CTIVirtualPLC::CTIVirtualPLC(TWindow* parent, const DeviceConfig& config)
    : TPolledPLC(parent, config, BlockSize, MakeClient<CTIClient>, true) {}
