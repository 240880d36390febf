#pragma once
// The device table: loads the eight device records at start, creates, starts and stops one polled
// device per usable record, and routes every typed PLC read and write of the program by device
// number. Its entries are set only while loading, on the user-interface thread, before any other
// thread reads them; from then on they are only read.
#include <cstdint>
#include <string>
#include <vector>

#include "plc/DeviceConfig.h"
#include "plc/VPLCBase.h"

class tav32App;

class QORPLCArray {
 public:
  static constexpr int32_t Slots = 9;  // device numbers 0 to 8; loading fills 0 to 7

  QORPLCArray(tav32App* application, int32_t runMode);
  // Deletes the devices still there; those that ended with the main window are not touched.
  ~QORPLCArray();
  QORPLCArray(const QORPLCArray&) = delete;
  QORPLCArray& operator=(const QORPLCArray&) = delete;

  // Creates and starts the devices of records 0 to 7; none (and false) in the Offscan mode.
  bool Load();
  // The device of the record's protocol ("modbus/tcp" or "camp/tcp", exactly), stored at its
  // device number and started; false when no device was made.
  bool CreateDevice(const DeviceConfig& config);
  // Stores the entry (the table owns the device); a number outside 0 to 8 stores nothing.
  void SetDevice(int32_t number, VPLCBase* device);
  VPLCBase::THandle StartDevice(int32_t number);  // 0 for an empty entry
  bool StopAll();                                 // true

  // False for a bad number or an empty entry, with the results untouched; else the device's answer.
  bool Read(int32_t number, TMemoryType type, int32_t address, QORResults& results);
  bool Write(int32_t number, TMemoryType type, int32_t address, QORResults& results);
  bool ReadBit(int32_t number, TMemoryType type, int32_t address, uint8_t bit, QORResults& results);
  bool WriteBit(int32_t number, TMemoryType type, int32_t address, uint8_t bit, QORResults& results);

  // Relays to the device's record fields; nothing (setters), "x" or -1 for an empty entry.
  void SetAddress(int32_t number, const std::string& address);
  void SetAddress(int32_t number, const char* address);
  void SetPort(int32_t number, const std::string& port);
  void SetPort(int32_t number, const char* port);
  void SetProtocol(int32_t number, const std::string& protocol);
  void SetProtocol(int32_t number, const char* protocol);
  void SetScanStart(int32_t number, int32_t start);
  void SetScanLength(int32_t number, int32_t length);
  void SetDeviceNumber(int32_t number, int32_t deviceNumber);
  void SetName(int32_t number, const std::string& name);
  std::string GetProtocol(int32_t number);
  std::string GetAddress(int32_t number);
  std::string GetPort(int32_t number);
  std::string GetName(int32_t number);
  int32_t GetDeviceNumber(int32_t number);
  int32_t GetScanStart(int32_t number);
  int32_t GetScanLength(int32_t number);

  // The device at number, or null for an empty entry or a bad number.
  VPLCBase* GetDevice(int32_t number) const;
  int32_t GetEntryCount() const { return int32_t(devices_.size()); }
  int32_t GetRunMode() const { return runMode_; }

  // An address to connect to: not empty and not the any-address ("0.0.0.0", the first-start
  // default, which on Linux would reach this machine).
  static bool HasAddress(const std::string& address);

 private:
  struct TEntry {
    VPLCBase* device = nullptr;
    HWND window = nullptr;  // tells whether the device is still there
  };
  void Delete(TEntry& entry);

  std::vector<TEntry> devices_;
  int32_t runMode_;
  tav32App* application_;
};
