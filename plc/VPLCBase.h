#pragma once
// The interface of one polled PLC device as the device table sees it: start and stop, typed read
// and write by memory type, address and bit, and one step of the scan state machine. A device is a
// hidden child window of the main window (socket notifications and its timer reach it on the
// user-interface thread) and a thread: its worker takes one step every 50 ms until stopped.
//
// Stopping ends the worker for certain: Stop signals the stop event and calls CancelCalls, where a
// device cancels its client (kvTWinsock::Cancel), so that a call blocked in a name look-up, a
// connect or a receive ends at once and no new connection can start. A device class's destructor
// calls EndWorker before anything else: the worker calls the device's own Poll.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/window/Window.h"
#include "plc/KVThread.h"
#include "plc/TMemoryType.h"

class QORResults;

// The scan state, stored and compared as a number.
enum TDeviceState : int32_t {
  dsCreated = 0,
  dsStopped = 1,
  dsIdle = 2,
  dsSocketError = 3,
  dsConnect = 4,
  dsConnecting = 5,
  dsRunning = 6,
  dsProtocolError = 7,
};

class VPLCBase : public TWindow, public KVThread {
 public:
  // A hidden child window of parent (the main window), created at once.
  explicit VPLCBase(TWindow* parent);
  ~VPLCBase() override;

  // Signals the stop event, waits at most 500 ms for a running worker; never refuses.
  bool CanClose() override;

  // Starts the worker at the highest priority and returns its handle (0 when it cannot start, or
  // once the device has been stopped).
  virtual THandle Start();
  // true at once when no worker was started; otherwise true when the worker ended within 500 ms.
  // Either way the state is Stopped and the worker ends at its next wait on the stop event.
  virtual bool Stop();

  virtual bool Read(TMemoryType type, int32_t address, QORResults& results) = 0;
  virtual bool Write(TMemoryType type, int32_t address, QORResults& results) = 0;
  virtual bool ReadBit(TMemoryType type, int32_t address, uint8_t bit, QORResults& results) = 0;
  virtual bool WriteBit(TMemoryType type, int32_t address, uint8_t bit, QORResults& results) = 0;

  virtual void SetAddress(const std::string&) {}
  virtual void SetAddress(const char*) {}
  virtual void SetPort(const std::string&) {}
  virtual void SetPort(const char*) {}
  virtual void SetProtocol(const std::string&) {}
  virtual void SetProtocol(const char*) {}
  virtual void SetScanStart(int32_t) {}
  virtual void SetScanLength(int32_t) {}
  virtual void SetDeviceNumber(int32_t) {}
  virtual void SetName(const std::string&) {}
  virtual void SetScanState(int32_t) {}
  virtual std::string GetProtocol() { return std::string(); }
  virtual std::string GetAddress() { return std::string(); }
  virtual std::string GetPort() { return std::string(); }
  virtual std::string GetName() { return std::string(); }
  virtual int32_t GetDeviceNumber() { return 0; }
  virtual int32_t GetScanStart() { return 0; }
  virtual int32_t GetScanLength() { return 0; }
  virtual int32_t GetScanState() { return 0; }

  // One step of the scan state machine; the worker alone calls it.
  virtual void Poll() = 0;

  int32_t GetState() const { return state_.load(); }  // may be the previous step's
  THandle GetWorker() const { return worker_; }

 protected:
  // The worker's body: Poll, then wait up to 50 ms on the stop event, until it is signalled.
  // An exception out of a step is dropped and the next step follows.
  int Run() override;
  // Called by Stop after the stop event is signalled: the device ends the calls its worker may be
  // blocked in (cancels its client).
  virtual void CancelCalls() {}
  // For device destructors: stops the device and waits for the worker however long it takes.
  void EndWorker();
  void SetState(int32_t state) { state_.store(state); }
  // True once the device is being stopped: a step started before that must not connect anew.
  bool IsStopping() const { return stopping_.load(); }

  TCriticalSection ReadLock;   // guards the register cache
  TCriticalSection WriteLock;  // guards the write queue; taken before ReadLock when both are needed

 private:
  void BeginStop();

  THandle worker_ = 0;
  std::atomic<int32_t> state_{dsCreated};
  std::atomic<bool> stopping_{false};
};
