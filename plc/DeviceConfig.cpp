/*
 * Keeps one device's settings and moves them between memory and the application's registry store.
 * DeviceNumber picks the key, so it must be set before Load or Save; Load fills in the other nine
 * fields and leaves it alone. Blanks around the address and port are trimmed on loading, not on
 * saving.
 */
#include "plc/DeviceConfig.h"

#include <cstdio>

#include "shell/tav32App.h"

// A device made this way starts on-scan with working defaults, unlike the off-scan record that
// Clear leaves.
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

void DeviceConfig::Load() {
  char section[32];
  FormatDeviceKey(section, DeviceNumber + 1, sizeof section);
  tav32App* app = GetTavApp();
  char text[1024];
  auto string = [&](const char* name) {
    return app && app->RegReadString(name, section, text, sizeof text) ? std::string(text) : std::string();
  };
  auto number = [&](const char* name) { return app ? app->RegReadInt(name, section) : -999; };
  Name = string("Name");
  Protocol = string("Protocol");
  ScanStart = number("ScanStart");
  ScanLength = number("ScanLength");
  ScanState = number("ScanState");
  Address = TrimBlanks(string("Address"));  // " 0.0.0.0" is the unused address, not a host name
  Port = TrimBlanks(string("Port"));
  ScanTime = number("ScanTime");
  Timeout = number("Timeout");
}

void DeviceConfig::Save() const {
  tav32App* app = GetTavApp();
  if (!app) return;
  char section[32];
  FormatDeviceKey(section, DeviceNumber + 1, sizeof section);
  app->RegWriteString("Name", section, Name.c_str());
  app->RegWriteString("Protocol", section, Protocol.c_str());
  app->RegWriteInt("ScanStart", section, ScanStart);
  app->RegWriteInt("ScanLength", section, ScanLength);
  app->RegWriteInt("ScanState", section, ScanState);
  app->RegWriteString("Address", section, Address.c_str());
  app->RegWriteString("Port", section, Port.c_str());
  app->RegWriteInt("ScanTime", section, ScanTime);
  app->RegWriteInt("Timeout", section, Timeout);
}

int FormatDeviceKey(char* buffer, int number, size_t size) {
  if (size == 0) return 0;
  int n = std::snprintf(buffer, size, "Devices\\Device%02d", number);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  // snprintf returns the length it wanted even when it cut the text, so the result is clamped:
  // number 8 gives 16 in 17 bytes, but 9 in 10 bytes.
  return n < int(size) ? n : int(size) - 1;
}

std::string TrimBlanks(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t first = text.find_first_not_of(blanks);
  // Empty or all blanks: substr would throw for npos.
  if (first == std::string::npos) return {};
  // " 502 " has its first character at 1 and its last at 3, so 3 - 1 + 1 keeps 3.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
