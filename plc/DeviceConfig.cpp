#include "plc/DeviceConfig.h"

#include <cstdio>

DeviceConfig::DeviceConfig(int32_t deviceNumber, const std::string& name, const std::string& protocol,
                           const std::string& address, const std::string& port)
    : Name(name),
      Address(address),
      Port(port),
      Protocol(protocol),
      ScanStart(400),
      ScanLength(400),
      DeviceNumber(deviceNumber),
      ScanTime(1000),
      Timeout(10000),
      ScanState(1) {}

void DeviceConfig::Clear() {
  Name.clear();
  Address.clear();
  Port.clear();
  Protocol.clear();
  ScanStart = 1;
  ScanLength = 1;
  DeviceNumber = -1;
  ScanTime = 10;
  Timeout = 0;
  ScanState = 0;
}

int FormatDeviceKey(char* buffer, int number, size_t size) {
  if (size == 0) return 0;
  int n = std::snprintf(buffer, size, "Devices\\Device%02d", number);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  return n < int(size) ? n : int(size) - 1;
}
