/*
 * Lets a test drive PLC devices by hand and inspect what they sent. A manual clock replaces the
 * tick count and an application object with a created window parents the devices, so the test
 * decides when time passes for them. Frames captured by a peer go through the decoders and come
 * out as plain records that compare with ==. The access helpers pass values through element 0 of a
 * fresh buffer. The silent peer holds one accepted connection, and waiting for its close first
 * waits for it to be made.
 */
#include "support/DeviceTestSupport.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "shell/tav32App.h"
#include "support/LoopbackListener.h"

// The tick source captures this, so the destructor has to take it out again before now_ is gone.
TManualClock::TManualClock(DWORD start) : now_(start) {
  SetTickSource([this] { return now_.load(); });
}

TManualClock::~TManualClock() {
  SetTickSource(nullptr);
}

// The window is handed to app before Create, so when the constructor throws, app is already a
// complete member and its destructor still deletes the window.
TDeviceHost::TDeviceHost() {
  main = new TWindow(nullptr, "Main");
  app.SetMainWindow(main);
  if (!main->Create()) throw std::runtime_error("TDeviceHost: main window");
}

DeviceConfig LoopbackDevice(const std::string& protocol, const std::string& port, int32_t scanStart,
                            int32_t scanLength, int32_t scanTime, int32_t timeout) {
  DeviceConfig c(0, "Test", protocol, "127.0.0.1", port);
  c.ScanStart = scanStart;
  c.ScanLength = scanLength;
  c.ScanTime = scanTime;
  c.Timeout = timeout;
  return c;
}

namespace {
// High byte first, as Modbus sends it: 0x01 0x2C gives 300. The result is -1 when both bytes are
// not there.
int Get16(const std::string& s, size_t at) {
  return at + 1 < s.size() ? (uint8_t(s[at]) << 8) | uint8_t(s[at + 1]) : -1;
}
// Digits "004F" at width 4 give 79; a field that runs past the end gives -1.
int Hex(const std::string& s, size_t at, size_t width) {
  if (at + width > s.size()) return -1;
  return int(std::strtol(s.substr(at, width).c_str(), nullptr, 16));
}
}  // namespace

// The 7-byte Modbus/TCP header is skipped: the function is at 7, start at 8 and count at 10.
// Function 16 has a byte count at 12 and its values from 13, so a 15-byte frame yields one value.
// A frame under 12 bytes leaves the record all zero.
ModbusRequest DecodeModbus(const std::string& f) {
  ModbusRequest r;
  if (f.size() < 12) return r;
  r.function = uint8_t(f[7]);
  r.start = Get16(f, 8);
  r.count = Get16(f, 10);
  if (r.function == 16)
    for (size_t at = 13; at + 1 < f.size(); at += 2) r.values.push_back(uint16_t(Get16(f, at)));
  return r;
}

std::vector<ModbusRequest> DecodeModbus(const std::vector<std::string>& frames) {
  std::vector<ModbusRequest> out;
  for (const auto& f : frames) out.push_back(DecodeModbus(f));
  return out;
}

ModbusRequest ModbusRead(int start, int count) {
  return ModbusRequest{3, start, count, {}};
}
ModbusRequest ModbusWrite(int start, uint16_t value) {
  return ModbusRequest{16, start, 1, {value}};
}

// Positions count from the "[" at 0. The two digits at 13 are a word count: for "04" the data is
// the register count at 15, otherwise it is that many 4-digit values, so two words sit at 15 and
// 19. A frame must not be empty, since substr throws when it starts past the end.
std::vector<CampRequest> DecodeCamp(const std::vector<std::string>& frames) {
  std::vector<CampRequest> out;
  for (const auto& f : frames) {
    CampRequest r;
    r.command = f.substr(1, 2);
    r.address = Hex(f, 9, 4);
    int words = Hex(f, 13, 2);
    if (r.command == "04") {
      r.count = Hex(f, 15, 4);
    } else {
      r.count = words;
      for (int i = 0; i < words; ++i) r.values.push_back(uint16_t(Hex(f, 15 + 4 * size_t(i), 4)));
    }
    out.push_back(r);
  }
  return out;
}

std::string RefusingPort() {
  uint16_t port = 0;
  int fd = ListenOnLoopback(1, &port);
  if (fd < 0) throw std::runtime_error("RefusingPort");
  close(fd);  // the port is free again: connects to it are refused
  return std::to_string(port);
}

bool WaitUntil(const std::function<bool()>& pred, DWORD timeoutMs) {
  return PumpMessages(pred, timeoutMs);
}

TAccess ReadOf(VPLCBase& d, TMemoryType type, int32_t address) {
  QORResults r(256, 0);
  *r.GetLongPtr(0) = kUntouched;
  bool ok = d.Read(type, address, r);
  return {ok, *r.GetLongPtr(0)};
}

TAccess ReadBitOf(VPLCBase& d, TMemoryType type, int32_t address, uint8_t bit) {
  QORResults r(256, 0);
  *r.GetLongPtr(0) = kUntouched;
  bool ok = d.ReadBit(type, address, bit, r);
  return {ok, *r.GetLongPtr(0)};
}

bool WriteOf(VPLCBase& d, TMemoryType type, int32_t address, int32_t value) {
  QORResults r(256, 0);
  *r.GetLongPtr(0) = value;
  return d.Write(type, address, r);
}

TAccess WriteBitOf(VPLCBase& d, TMemoryType type, int32_t address, uint8_t bit, int32_t on) {
  QORResults r(256, 0);
  *r.GetLongPtr(0) = on;
  bool ok = d.WriteBit(type, address, bit, r);
  return {ok, *r.GetLongPtr(0)};
}

int32_t StatusWord(VPLCBase& d, int32_t word) {
  // The expectation does not stop the test: after a failed read that left the buffer alone, the
  // caller gets kUntouched.
  TAccess a = ReadOf(d, mtStatus, word);
  EXPECT_TRUE(a.ok) << "status word " << word;
  return a.value;
}

TSilentPeer::TSilentPeer() {
  listen_ = ListenOnLoopback(4, &port_);
  if (listen_ < 0) throw std::runtime_error("TSilentPeer: listen");
}

TSilentPeer::~TSilentPeer() {
  if (conn_ >= 0) close(conn_);
  close(listen_);
}

bool TSilentPeer::WaitConnected(DWORD timeoutMs) {
  // The first connection is kept for good, so repeated calls return at once and later connections
  // stay in the listen queue.
  if (conn_ >= 0) return true;
  pollfd p{listen_, POLLIN, 0};
  if (poll(&p, 1, int(timeoutMs)) <= 0) return false;
  conn_ = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
  return conn_ >= 0;
}

bool TSilentPeer::WaitClosed(DWORD timeoutMs) {
  if (!WaitConnected(timeoutMs)) return false;
  // A fixed deadline keeps a client that goes on sending from extending the wait. It starts after
  // the connection is there, so the whole call can take up to twice timeoutMs.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  char buf[512];
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{conn_, POLLIN, 0};
    if (poll(&p, 1, int(left.count())) <= 0) return false;
    ssize_t n = recv(conn_, buf, sizeof buf, 0);  // requests are read and never answered
    if (n <= 0) return true;                      // end of stream or reset: closed by the client
  }
}

bool TSilentPeer::NoConnectionLeftOpen(DWORD timeoutMs) {
  // A zero timeout picks up a connection that is queued but not yet accepted, without waiting for
  // one to come.
  if (conn_ < 0 && !WaitConnected(0)) return true;
  return WaitClosed(timeoutMs);
}

void ConfigureDevice(const DeviceConfig& record) {
  if (GetTavApp()) return record.Save();
  tav32App passing;
  record.Save();
}

// Each write keeps its own vector, so writes of {1, 2} and then {3} stay distinct from one write
// of {1, 2, 3}.
std::vector<std::vector<uint16_t>> ModbusWrittenValues(const std::vector<std::string>& frames) {
  std::vector<std::vector<uint16_t>> writes;
  for (const ModbusRequest& r : DecodeModbus(frames))
    if (r.function == 16) writes.push_back(r.values);
  return writes;
}
