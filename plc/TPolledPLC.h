#pragma once
// The polled devices' engine: one configured PLC connection each, with a register cache of its scan
// window filled by the worker, a write queue the worker sends after each scan, and ten statistics
// words. MBUSVirtualPLC (Modbus/TCP) and CTIVirtualPLC (CAMP) differ only in their client and block size.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plc/DeviceConfig.h"
#include "plc/QORClient.h"
#include "plc/QORResults.h"
#include "plc/TDeviceStatistics.h"
#include "plc/TRegisterCache.h"
#include "plc/TWriteQueue.h"
#include "plc/VPLCBase.h"

// The WinSock notification message of a device window.
constexpr UINT WM_SOCKETNOTIFY = WM_USER + 255;

// Everything both polled devices share; they differ only in their client and read block size.
//
// Threads: the worker alone runs Poll, the client, the value buffer and the scan bookkeeping.
// Read and ReadBit (refresh threads, user-interface thread) take the read lock for a copy; Write
// and WriteBit (user-interface thread) take the write lock to queue, WriteBit the read lock inside
// it. The worker takes each lock alone and never across a network exchange.
class TPolledPLC : public VPLCBase {
 public:
  ~TPolledPLC() override;

  THandle Start() override;
  bool Read(TMemoryType type, int32_t address, QORResults& results) override;
  bool Write(TMemoryType type, int32_t address, QORResults& results) override;
  bool ReadBit(TMemoryType type, int32_t address, uint8_t bit, QORResults& results) override;
  bool WriteBit(TMemoryType type, int32_t address, uint8_t bit, QORResults& results) override;
  void Poll() override;

  // The record's fields as the device holds them; setters change the stored value only.
  void SetAddress(const std::string& address) override;
  void SetAddress(const char* address) override { SetAddress(std::string(address ? address : "")); }
  void SetPort(const std::string& port) override;
  void SetPort(const char* port) override { SetPort(std::string(port ? port : "")); }
  void SetProtocol(const std::string& protocol) override;
  void SetProtocol(const char* protocol) override { SetProtocol(std::string(protocol ? protocol : "")); }
  void SetScanStart(int32_t start) override { scanStart_ = start; }
  void SetScanLength(int32_t length) override { scanLength_ = length; }
  void SetDeviceNumber(int32_t number) override { deviceNumber_ = number; }
  void SetName(const std::string& name) override;
  void SetScanState(int32_t scanState) override { scanState_ = scanState; }
  std::string GetProtocol() override;
  std::string GetAddress() override;
  std::string GetPort() override;
  std::string GetName() override;
  int32_t GetDeviceNumber() override { return deviceNumber_; }
  int32_t GetScanStart() override { return scanStart_; }
  int32_t GetScanLength() override { return scanLength_; }
  int32_t GetScanState() override { return scanState_; }

  int32_t GetBlockSize() const { return blockSize_; }
  int32_t GetScanTime() const { return scanTime_; }
  int32_t GetTimeout() const { return timeout_; }

 protected:
  using TClientFactory = std::unique_ptr<QORClient> (*)(HWND window);
  // The client of a device: notifications to the device window as WM_SOCKETNOTIFY, WinSock 1.1.
  template <class Client>
  static std::unique_ptr<QORClient> MakeClient(HWND window) {
    return std::make_unique<Client>(window, WM_SOCKETNOTIFY, WORD(0x0101));
  }
  // signedRegisters: the client stores registers as -32768..32767 (else 0..65535).
  TPolledPLC(TWindow* parent, const DeviceConfig& config, int32_t blockSize, TClientFactory makeClient,
             bool signedRegisters);

  void CancelCalls() override;
  LRESULT EvSocketNotify(WPARAM wParam, LPARAM lParam);
  void EvTimer(UINT id);

 private:
  void ConnectToPLC();
  void Scan();
  bool ReadBlock(int64_t address, int32_t count);
  void FlushWrites();
  void HandleSocketError();
  void HandleProtocolError();
  void SocketFailure();
  void ProtocolFailure(int32_t result);
  void Transition(int32_t state);  // no change once the device is stopping
  // The one-second timer's id: the device number + 1, since the layer keeps id 0 of a window for
  // "all its timers".
  UINT_PTR TimerId() const { return UINT_PTR(timerNumber_) + 1; }

  bool Accessible() const;         // Running or ProtocolError
  bool InWindow(int64_t address);  // also false past INT32_MAX, the last register address
  // A value as the register holds it once sent (the client sends its low 16 bits), in the form the
  // cache holds registers.
  int32_t RegisterValue(int32_t value) const;
  // Queues the writes under the write lock, while the device is accessible.
  bool Queue(int32_t address, int32_t value);
  bool Queue32(int32_t address, uint32_t bits);
  std::string Copy(const std::string& field) const;
  void Assign(std::string& field, const std::string& value);

  TRegisterCache cache_;  // ReadLock
  TWriteQueue queue_;     // WriteLock

  mutable std::mutex recordLock_;  // the strings of the record
  std::string name_, address_, port_, protocol_;
  std::atomic<int32_t> deviceNumber_, scanStart_, scanLength_, scanState_;
  const int32_t timerNumber_;  // the device number at construction
  const int32_t scanTime_;
  const int32_t timeout_;
  const int32_t blockSize_;
  const bool signedRegisters_;

  std::unique_ptr<QORClient> client_;
  QORResults buffer_;
  std::atomic<int32_t> lastSocketError_{1};
  int32_t lastProtocolResult_ = 1;
  int32_t blockCount_ = 0, remainder_ = 0, scanAddress_ = 0;
  TDeviceStatistics statistics_;
  DWORD lastScanTick_;
  bool cacheLocked_ = false;
  DWORD lookUpFailedTick_ = 0;  // of the last failed name look-up
  bool lookUpCounted_ = true;   // its error counted

  DECLARE_RESPONSE_TABLE(TPolledPLC);
};
