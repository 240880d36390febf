/*
 * Polls one PLC through its protocol client and serves reads and writes of its registers from
 * memory. The worker calls Poll, which runs a state machine: connect, scan the register window
 * into the cache, send queued writes, and recover from errors. Other threads do not touch the
 * connection for values: Read takes them from the cache, while Write and WriteBit append to the
 * queue that FlushWrites empties. ReadLock guards the cache, WriteLock the queue and recordLock_
 * the text fields of the record. The window's timer drives the statistics, and its socket messages
 * only record errors.
 */
#include "plc/TPolledPLC.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr int32_t MaxScanLength = 4096;
constexpr int32_t MinScanTime = 10;
constexpr int32_t MinLookUpRetry = 1000;  // milliseconds

// Needs lo to be no greater than hi. For a scan length, -5 becomes 0 and 5000 becomes 4096.
int32_t Bounded(int32_t v, int32_t lo, int32_t hi) {
  return std::min(std::max(v, lo), hi);
}

// Errors after which the connection is kept and polling simply resumes.
bool IsTransient(int32_t code) {
  return code == WSAEWOULDBLOCK || code == WSAEINPROGRESS || code == WSAENOBUFS;
}

bool IsLookUpFailure(int32_t code) {
  return code == WSAHOST_NOT_FOUND || code == WSATRY_AGAIN || code == WSANO_RECOVERY || code == WSANO_DATA;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TPolledPLC, VPLCBase)
EV_MESSAGE(WM_SOCKETNOTIFY, EvSocketNotify), EV_WM_TIMER, END_RESPONSE_TABLE;

// The cache and the scan fields get the same start and bounded length, so InWindow and the cache
// describe the same registers. The buffer has one 4-byte long per register of a block: 100
// registers need 400 bytes.
TPolledPLC::TPolledPLC(TWindow* parent, const DeviceConfig& config, int32_t blockSize,
                       TClientFactory makeClient, bool signedRegisters)
    : VPLCBase(parent),
      cache_(config.ScanStart, Bounded(config.ScanLength, 0, MaxScanLength)),
      name_(config.Name),
      address_(config.Address),
      port_(config.Port),
      protocol_(config.Protocol),
      deviceNumber_(config.DeviceNumber),
      scanStart_(config.ScanStart),
      scanLength_(Bounded(config.ScanLength, 0, MaxScanLength)),
      scanState_(config.ScanState),
      timerNumber_(config.DeviceNumber),
      scanTime_(std::max(config.ScanTime, MinScanTime)),
      timeout_(std::max(config.Timeout, 0)),
      blockSize_(blockSize),
      signedRegisters_(signedRegisters),
      client_(makeClient(GetHandle())),
      buffer_(blockSize * int32_t(sizeof(int32_t)), 1) {
  SetCaption(name_.c_str());
  // The poll path touches no paged-out memory; best effort, as for the value buffer.
  cacheLocked_ = cache_.DataBytes() > 0 && mlock(cache_.Data(), cache_.DataBytes()) == 0;
  lastScanTick_ = GetTickCount();
  SetTimer(TimerId(), 1000);
}

TPolledPLC::~TPolledPLC() {
  EndWorker();  // the worker calls Poll: nothing below may go before it has ended
  KillTimer(TimerId());
  if (GetState() == dsRunning) {
    client_->CloseSocket();
    SetState(dsStopped);
  }
  if (cacheLocked_) munlock(cache_.Data(), cache_.DataBytes());
}

VPLCBase::THandle TPolledPLC::Start() {
  if (IsStopping()) return 0;
  // Set before the base class starts, so the first Poll already finds its state. A ScanState other
  // than 1 leaves the device idle and unconnected.
  SetState(scanState_ == 1 ? dsConnect : dsIdle);
  return VPLCBase::Start();
}

void TPolledPLC::CancelCalls() {
  client_->Cancel();
}

// Once a stop is under way the worker's state changes are dropped, so a late result does not
// replace the state that the stop has set.
void TPolledPLC::Transition(int32_t state) {
  if (!IsStopping()) SetState(state);
}

// One step of the state machine.
void TPolledPLC::Poll() {
  switch (GetState()) {
    case dsIdle:
      std::this_thread::yield();
      break;
    case dsSocketError:
      HandleSocketError();
      break;
    case dsConnect:
      ConnectToPLC();
      break;
    case dsRunning: {
      DWORD now = GetTickCount();
      // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF6 to 5 is 15
      // milliseconds.
      if (DWORD(now - lastScanTick_) >= DWORD(scanTime_)) {
        Scan();
        // Uses the time before the scan, so scanTime_ runs from start to start and a slow scan
        // does not add to it.
        lastScanTick_ = now;
      }
      // Runs at every step, so a queued write does not wait for the next scan to fall due.
      FlushWrites();
      break;
    }
    case dsProtocolError:
      HandleProtocolError();
      break;
    default:  // Created, Stopped, Connecting
      break;
  }
}

void TPolledPLC::ConnectToPLC() {
  if (IsStopping()) return;
  // Read afresh at each attempt, so an address or port changed by a setter takes effect at the
  // next connect.
  std::string address = TrimBlanks(GetAddress()), port = TrimBlanks(GetPort());
  // In this state Accessible is false: reads fail and new writes are refused until the connection
  // is ready.
  Transition(dsConnecting);
  if (client_->Connect(address.c_str(), port.c_str()) == -1) return SocketFailure();
  if (client_->AsyncSelect(FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) == SOCKET_ERROR)
    return SocketFailure();
  DWORD ms = DWORD(timeout_);
  // Both options take milliseconds. Their results are not examined, so a refused option does not
  // end the connect.
  client_->SetSockOpt(SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
  client_->SetSockOpt(SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
  {
    // Writes queued for an earlier connection are stale by now; nothing is known of the
    // registers until the first scan over this one.
    TCriticalSection::Lock lock(WriteLock);
    queue_.Clear();
  }
  {
    TCriticalSection::Lock lock(ReadLock);
    cache_.ForgetAll();
  }
  // Comes last, after the queue and cache are cleared, so the device becomes accessible with
  // nothing left from the earlier connection.
  Transition(dsRunning);
}

// Splits the window into whole blocks and a rest. With start 1, length 250 and blocks of 100 it
// reads 100 registers at 1, 100 at 101 and 50 at 201. The first block that fails ends the scan.
// The 64-bit sums keep a window near the top of the address range from overflowing.
void TPolledPLC::Scan() {
  scanAddress_ = GetScanStart();
  int32_t length = GetScanLength();
  blockCount_ = length / blockSize_;
  remainder_ = length % blockSize_;
  for (int32_t i = 0; i < blockCount_; ++i)
    if (!ReadBlock(int64_t(scanAddress_) + int64_t(i) * blockSize_, blockSize_)) return;
  if (remainder_ > 0) ReadBlock(int64_t(scanAddress_) + int64_t(blockCount_) * blockSize_, remainder_);
}

// Succeeds only when the reply reports exactly the count asked for; another count is handled as a
// protocol failure. An address too large for the client becomes ceBadAddress without a request
// being sent.
bool TPolledPLC::ReadBlock(int64_t address, int32_t count) {
  int32_t result = address > INT32_MAX
                       ? int32_t(ceBadAddress)
                       : client_->ReadRegisters(buffer_, mtAnalog16, int32_t(address), count, 0);
  if (result == count) {
    {
      // Taken only after the reply is in, so readers of the cache do not wait for the network.
      TCriticalSection::Lock lock(ReadLock);
      cache_.Store(int32_t(address), buffer_, count);
    }
    statistics_.CountGoodTransaction();
    statistics_.CountRegisters(count);
    return true;
  }
  if (result == ceSocketError)
    SocketFailure();
  else
    ProtocolFailure(result);
  // This block and the rest of the window were not read in this scan.
  TCriticalSection::Lock lock(ReadLock);
  cache_.Forget(int32_t(std::min<int64_t>(address, INT32_MAX)));
  return false;
}

// Takes all queued writes as one batch and sends them in order, one register per request. It
// shares buffer_ with the scan, which works because both run in the worker, one after the other.
void TPolledPLC::FlushWrites() {
  {
    TCriticalSection::Lock lock(WriteLock);
    if (!queue_.TakeAll()) return;
  }
  // Sent without the lock: queueing goes on meanwhile, and a write waits for nothing.
  for (const QORWriteRegister& w : queue_.InFlight()) {
    *buffer_.GetLongPtr(0) = w.Value();
    int32_t result = client_->WriteRegister(buffer_, mtAnalog16, w.Address(), 0);
    if (result == 1) {
      statistics_.CountGoodTransaction();
      // The acknowledged value goes into the cache at once, so a following bit write can start
      // from it before the next scan.
      TCriticalSection::Lock lock(ReadLock);
      cache_.Acknowledged(w.Address(), w.Value());
      continue;
    }
    if (result == ceSocketError)
      SocketFailure();
    else
      ProtocolFailure(result);
    break;  // the writes not sent are dropped, never retried
  }
  // Reached also when the loop broke off, so a failed batch is closed too. By now the acknowledged
  // values are in the cache, where WriteBit looks when the queue has none.
  TCriticalSection::Lock lock(WriteLock);
  queue_.Landed();
}

void TPolledPLC::HandleSocketError() {
  // A name that could not be looked up is looked up again once per Timeout (at least a second), not
  // at every step: the error is counted once meanwhile.
  if (IsLookUpFailure(lastSocketError_) &&
      DWORD(GetTickCount() - lookUpFailedTick_) < DWORD(std::max(timeout_, MinLookUpRetry))) {
    // Counts a look-up that failed in the connect made by Poll. A retry made below is counted at
    // the end of this method instead.
    if (!lookUpCounted_) statistics_.CountSocketError(lastSocketError_);
    lookUpCounted_ = true;
    return;
  }
  if (IsTransient(lastSocketError_)) {
    Transition(dsRunning);
  } else {
    // Any other error gives up the socket and connects anew within this same step.
    client_->Close();
    Transition(dsConnect);
    ConnectToPLC();
  }
  // If the reconnect failed too, this is its newer error; if it succeeded, it is still the one
  // that broke the connection.
  statistics_.CountSocketError(lastSocketError_);
  lookUpCounted_ = true;
}

void TPolledPLC::HandleProtocolError() {
  // The connection is kept: a bad reply costs the rest of that scan or batch, and polling goes on
  // at the next step.
  Transition(dsRunning);
  statistics_.CountProtocolError(lastProtocolResult_);
}

void TPolledPLC::SocketFailure() {
  // Read first, before another call can replace the thread's last error.
  int32_t error = WSAGetLastError();
  // The writes after a scan that lost the connection fail over a socket the client has closed
  // (WSAENOTSOCK): the error kept is the one that lost it.
  if (GetState() != dsSocketError) {
    lastSocketError_ = error;
    if (IsLookUpFailure(error)) {
      lookUpFailedTick_ = GetTickCount();
      lookUpCounted_ = false;
    }
  }
  Transition(dsSocketError);
}

void TPolledPLC::ProtocolFailure(int32_t result) {
  lastProtocolResult_ = result;
  Transition(dsProtocolError);
}

LRESULT TPolledPLC::EvSocketNotify(WPARAM, LPARAM lParam) {
  // Records the error without changing the state; the worker changes it when one of its own calls
  // fails.
  if (int error = WSAGETSELECTERROR(lParam)) lastSocketError_ = error;
  return 0;
}

void TPolledPLC::EvTimer(UINT id) {
  DefWindowProc(WM_TIMER, id, 0);
  statistics_.Tick();
}

// Typed access

bool TPolledPLC::Accessible() const {
  // A protocol error lasts only until the next step and keeps the connection, so cache and queue
  // stay usable meanwhile.
  int32_t state = GetState();
  return state == dsRunning || state == dsProtocolError;
}

// Start 100 and length 50 accept 100 to 149. The parameter is 64 bits wide so that callers can
// test address + 1 without overflow; a two-register value at 149 is refused because 150 lies
// outside.
bool TPolledPLC::InWindow(int64_t address) {
  int64_t start = scanStart_;
  return address >= start && address < start + scanLength_ && address <= INT32_MAX;
}

// Keeps the low 16 bits: 0xFFFF becomes -1 with signed registers and 65535 otherwise, and 70000
// becomes 4464.
int32_t TPolledPLC::RegisterValue(int32_t value) const {
  return signedRegisters_ ? int32_t(int16_t(uint16_t(value))) : (value & 0xFFFF);
}

bool TPolledPLC::Queue(int32_t address, int32_t value) {
  TCriticalSection::Lock lock(WriteLock);
  // Must be tested under the lock. ConnectToPLC leaves the accessible states before it clears the
  // queue under this same lock, so a write from the old connection is either refused or cleared.
  if (!Accessible()) return false;
  queue_.Append(address, value);
  return true;
}

// Appends both halves under one lock, so the worker cannot take the first without the second. The
// high word goes to the lower address: 0x00012345 queues 1 and then 0x2345.
bool TPolledPLC::Queue32(int32_t address, uint32_t bits) {
  TCriticalSection::Lock lock(WriteLock);
  if (!Accessible()) return false;
  queue_.Append(address, int32_t(bits >> 16));
  queue_.Append(address + 1, int32_t(bits & 0xFFFF));
  return true;
}

bool TPolledPLC::Read(TMemoryType type, int32_t address, QORResults& results) {
  switch (type) {
    case mtStatus: {
      int32_t value;
      // Status words need neither a connection nor the scan window, so they can be read in every
      // state.
      if (!statistics_.Get(address, value)) return false;
      *results.GetLongPtr(0) = value;
      return true;
    }
    case mtString:
      return false;
    case mtAnalog32:
    case mtIEEEFloat: {
      if (!Accessible() || !InWindow(address) || !InWindow(int64_t(address) + 1)) return false;
      int32_t high, low;
      {
        // One lock covers both halves, so the worker cannot store a new block between the two
        // reads.
        TCriticalSection::Lock lock(ReadLock);
        if (!cache_.Get(address, high) || !cache_.Get(address + 1, low)) return false;
      }
      // The masks matter for signed registers: high 1 and low -1 give 0x0001FFFF, whereas an
      // unmasked -1 would set every bit of the high half.
      uint32_t bits = (uint32_t(high & 0xFFFF) << 16) | uint32_t(low & 0xFFFF);
      if (type == mtAnalog32) {
        *results.GetLongPtr(0) = int32_t(bits);
      } else {
        float f;
        // Copies the bit pattern without converting the number: words 0x3F80 and 0 give 1.0.
        std::memcpy(&f, &bits, sizeof f);
        results.SetFloat(&f, 0);
      }
      return true;
    }
    default: {
      // Digital and 16-bit analog reads both end here and return the whole register; ReadBit is
      // what picks out one bit.
      if (!Accessible() || !InWindow(address)) return false;
      int32_t value;
      {
        TCriticalSection::Lock lock(ReadLock);
        if (!cache_.Get(address, value)) return false;
      }
      *results.GetLongPtr(0) = value;
      return true;
    }
  }
}

// For registers, true means queued, not yet sent. The window is tested here and the state in Queue
// or Queue32, under the lock.
bool TPolledPLC::Write(TMemoryType type, int32_t address, QORResults& results) {
  switch (type) {
    case mtStatus:
      return statistics_.Set(address, *results.GetLongPtr(0));
    case mtString:
      return false;
    case mtAnalog32:
    case mtIEEEFloat: {
      if (!InWindow(address) || !InWindow(int64_t(address) + 1)) return false;
      uint32_t bits;
      if (type == mtAnalog32) {
        bits = uint32_t(*results.GetLongPtr(0));
      } else {
        // Preset because GetFloat leaves it unchanged when the buffer holds no whole float; 0 is
        // then written.
        float f = 0;
        results.GetFloat(&f, 0);
        std::memcpy(&bits, &f, sizeof bits);
      }
      return Queue32(address, bits);
    }
    default:
      if (!InWindow(address)) return false;
      return Queue(address, *results.GetLongPtr(0));
  }
}

bool TPolledPLC::ReadBit(TMemoryType type, int32_t address, uint8_t bit, QORResults& results) {
  if (type == mtStatus || type == mtString || bit > 15) return false;
  if (!Accessible() || !InWindow(address)) return false;
  int32_t value;
  {
    TCriticalSection::Lock lock(ReadLock);
    if (!cache_.Get(address, value)) return false;
  }
  *results.GetLongPtr(0) = (value >> bit) & 1;
  return true;
}

// Reads, changes and queues the whole register, and on success returns that register in results,
// not the bit.
bool TPolledPLC::WriteBit(TMemoryType type, int32_t address, uint8_t bit, QORResults& results) {
  if (type == mtStatus || type == mtString || bit > 15) return false;
  if (!InWindow(address)) return false;
  int32_t value;
  {
    // Held from the look-up to the append, so two bit writes to one register add up: the second
    // starts from the value the first one queued.
    TCriticalSection::Lock lock(WriteLock);
    if (!Accessible()) return false;
    // A bit write starts from the register as the PLC will hold it once the writes before it have
    // gone out: the last queued or acknowledged value, else the cache.
    if (!queue_.Pending(address, value)) {
      // ReadLock is taken inside WriteLock here, so code that holds ReadLock must not ask for
      // WriteLock, or two threads could block each other.
      TCriticalSection::Lock inner(ReadLock);
      if (!cache_.Latest(address, value)) return false;
    }
    value = RegisterValue(value);  // a written value may carry bits the PLC never holds
    int32_t mask = int32_t(1u << bit);
    // Any nonzero input sets the bit. From register 5, setting bit 1 gives 7 and clearing bit 0
    // gives 4.
    value = *results.GetLongPtr(0) != 0 ? (value | mask) : (value & ~mask);
    queue_.Append(address, value);
  }
  *results.GetLongPtr(0) = value;
  return true;
}

// Record fields

std::string TPolledPLC::Copy(const std::string& field) const {
  // The reference names a member that another thread may be assigning, so the copy is made while
  // the lock is held and the caller gets a string of its own.
  std::lock_guard<std::mutex> l(recordLock_);
  return field;
}

void TPolledPLC::Assign(std::string& field, const std::string& value) {
  std::lock_guard<std::mutex> l(recordLock_);
  field = value;
}

void TPolledPLC::SetAddress(const std::string& address) {
  Assign(address_, address);
}
void TPolledPLC::SetPort(const std::string& port) {
  Assign(port_, port);
}
void TPolledPLC::SetProtocol(const std::string& protocol) {
  Assign(protocol_, protocol);
}
void TPolledPLC::SetName(const std::string& name) {
  Assign(name_, name);
}
std::string TPolledPLC::GetProtocol() {
  return Copy(protocol_);
}
std::string TPolledPLC::GetAddress() {
  return Copy(address_);
}
std::string TPolledPLC::GetPort() {
  return Copy(port_);
}
std::string TPolledPLC::GetName() {
  return Copy(name_);
}
