#pragma once
// The record of one configured PLC device and its form in the registry: the key
// "Devices\DeviceNN" below the settings base key, NN the device number + 1 (01 to 08).
#include <cstddef>
#include <cstdint>
#include <string>

class DeviceConfig {
 public:
  DeviceConfig() { Clear(); }
  DeviceConfig(int32_t deviceNumber, const std::string& name, const std::string& protocol,
               const std::string& address, const std::string& port);

  // Empty strings, ScanStart 1, ScanLength 1, no device number (-1), ScanTime 10, Timeout 0, off-scan.
  void Clear();
  // Reads the nine values of the device's key through the application object: a string that
  // cannot be read is empty, a number -999.
  void Load();
  // Writes the nine values, creating the key when it is missing.
  void Save() const;

  std::string Name;
  std::string Address;   // host name or dotted IPv4 address, without blanks around it
  std::string Port;      // service name or decimal port, without blanks around it
  std::string Protocol;  // "modbus/tcp" or "camp/tcp", compared exactly
  int32_t ScanStart = 1;
  int32_t ScanLength = 1;
  int32_t DeviceNumber = -1;  // 0 to 7
  int32_t ScanTime = 10;      // milliseconds between scans
  int32_t Timeout = 0;        // send and receive time-out in milliseconds, 0 = none
  int32_t ScanState = 0;      // 1 on-scan
};

// Formats "Devices\Device%02d" with number into buffer and returns the characters written: 16 for 1
// to 99, so the buffer holds at least 17. Callers pass the device number + 1. Nothing is written
// beyond size bytes.
int FormatDeviceKey(char* buffer, int number, size_t size = 17);

// text without the blanks (spaces, tabs, line breaks) before and after it.
std::string TrimBlanks(const std::string& text);
