/*
 * Builds the table of polled devices from the stored records and passes calls on to them by device
 * number. Load reads each record and hands a usable one to CreateDevice, which picks the class by
 * protocol, stores the object through SetDevice and then starts it. Every later call looks the
 * device up with GetDevice and falls back to a fixed answer when the entry is empty. Because a
 * device may end with its parent window, the table keeps the window handle beside the pointer and
 * compares the two before it deletes or stops anything.
 */
#include "plc/QORPLCArray.h"

#include "platform/net/WinSock.h"
#include "plc/CTIVirtualPLC.h"
#include "plc/MBUSVirtualPLC.h"
#include "shell/tav32App.h"

namespace {
constexpr int32_t kOffscan = 20;
constexpr int32_t kLoadedDevices = 8;
}  // namespace

QORPLCArray::QORPLCArray(tav32App* application, int32_t runMode)
    : runMode_(runMode), application_(application) {
  // Room for the full table is taken now, so the resize in SetDevice does not move entries that
  // already exist.
  devices_.reserve(Slots);
}

QORPLCArray::~QORPLCArray() {
  for (TEntry& e : devices_) Delete(e);
}

void QORPLCArray::Delete(TEntry& entry) {
  // A device window ends with its parent: the object behind a stale handle is gone already.
  if (entry.device && GetWindowPtr(entry.window) == entry.device) delete entry.device;
  // The entry is emptied in either case, so GetDevice no longer returns the old pointer.
  entry = TEntry{};
}

// Only text that inet_addr turns into 0 is refused. A host name gives INADDR_NONE, which differs
// from INADDR_ANY, so names pass and are left for the connect to look up.
bool QORPLCArray::HasAddress(const std::string& address) {
  return !address.empty() && inet_addr(address.c_str()) != INADDR_ANY;
}

bool QORPLCArray::Load() {
  if (runMode_ == kOffscan) return false;
  for (int32_t n = 0; n < kLoadedDevices; ++n) {
    // A fresh, cleared record for each number, so no field of the previous device can carry over
    // into this one.
    DeviceConfig config;
    config.Clear();
    config.DeviceNumber = n;
    config.Load();
    if (!config.Name.empty() && HasAddress(config.Address) && !config.Protocol.empty() &&
        !config.Port.empty())
      CreateDevice(config);
    else
      SetDevice(n, nullptr);
  }
  return true;
}

bool QORPLCArray::CreateDevice(const DeviceConfig& config) {
  int32_t n = config.DeviceNumber;
  // Checked before anything is created, since SetDevice would ignore such a number and leave the
  // new device without an owner.
  if (n < 0 || n >= Slots) return false;
  TWindow* parent = application_ ? application_->GetMainWindow() : nullptr;
  VPLCBase* device = nullptr;
  if (HasAddress(config.Address)) {
    if (config.Protocol == "modbus/tcp")
      device = new MBUSVirtualPLC(parent, config);
    else if (config.Protocol == "camp/tcp")
      device = new CTIVirtualPLC(parent, config);
  }
  // Also reached with null, for an unknown protocol or an unusable address; the entry is then
  // emptied and a device stored there earlier is deleted.
  SetDevice(n, device);
  if (!device) return false;
  StartDevice(n);
  return true;
}

void QORPLCArray::SetDevice(int32_t number, VPLCBase* device) {
  if (number < 0 || number >= Slots) return;
  // The table grows only as far as needed: storing number 3 in an empty table makes four entries,
  // of which 0 to 2 are empty.
  if (number >= GetEntryCount()) devices_.resize(size_t(number) + 1);
  TEntry& e = devices_[size_t(number)];
  // Storing the same device again must not delete it; then only its window handle is refreshed.
  if (e.device != device) Delete(e);
  e.device = device;
  e.window = device ? device->GetHandle() : nullptr;
}

VPLCBase::THandle QORPLCArray::StartDevice(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->Start() : 0;
}

bool QORPLCArray::StopAll() {
  // A device whose window has gone is skipped, because its pointer no longer refers to a living
  // object.
  for (TEntry& e : devices_)
    if (e.device && GetWindowPtr(e.window) == e.device) e.device->Stop();
  return true;
}

VPLCBase* QORPLCArray::GetDevice(int32_t number) const {
  // Compared with the present size rather than Slots, as the table may still be shorter than nine
  // entries.
  if (number < 0 || number >= GetEntryCount()) return nullptr;
  return devices_[size_t(number)].device;
}

bool QORPLCArray::Read(int32_t number, TMemoryType type, int32_t address, QORResults& results) {
  VPLCBase* d = GetDevice(number);
  return d && d->Read(type, address, results);
}

bool QORPLCArray::Write(int32_t number, TMemoryType type, int32_t address, QORResults& results) {
  VPLCBase* d = GetDevice(number);
  return d && d->Write(type, address, results);
}

bool QORPLCArray::ReadBit(int32_t number, TMemoryType type, int32_t address, uint8_t bit,
                          QORResults& results) {
  VPLCBase* d = GetDevice(number);
  return d && d->ReadBit(type, address, bit, results);
}

bool QORPLCArray::WriteBit(int32_t number, TMemoryType type, int32_t address, uint8_t bit,
                           QORResults& results) {
  VPLCBase* d = GetDevice(number);
  return d && d->WriteBit(type, address, bit, results);
}

// Relays

void QORPLCArray::SetAddress(int32_t number, const std::string& address) {
  if (VPLCBase* d = GetDevice(number)) d->SetAddress(address);
}
void QORPLCArray::SetAddress(int32_t number, const char* address) {
  if (VPLCBase* d = GetDevice(number)) d->SetAddress(address);
}
void QORPLCArray::SetPort(int32_t number, const std::string& port) {
  if (VPLCBase* d = GetDevice(number)) d->SetPort(port);
}
void QORPLCArray::SetPort(int32_t number, const char* port) {
  if (VPLCBase* d = GetDevice(number)) d->SetPort(port);
}
void QORPLCArray::SetProtocol(int32_t number, const std::string& protocol) {
  if (VPLCBase* d = GetDevice(number)) d->SetProtocol(protocol);
}
void QORPLCArray::SetProtocol(int32_t number, const char* protocol) {
  if (VPLCBase* d = GetDevice(number)) d->SetProtocol(protocol);
}
void QORPLCArray::SetScanStart(int32_t number, int32_t start) {
  if (VPLCBase* d = GetDevice(number)) d->SetScanStart(start);
}
void QORPLCArray::SetScanLength(int32_t number, int32_t length) {
  if (VPLCBase* d = GetDevice(number)) d->SetScanLength(length);
}
void QORPLCArray::SetDeviceNumber(int32_t number, int32_t deviceNumber) {
  if (VPLCBase* d = GetDevice(number)) d->SetDeviceNumber(deviceNumber);
}
void QORPLCArray::SetName(int32_t number, const std::string& name) {
  if (VPLCBase* d = GetDevice(number)) d->SetName(name);
}

std::string QORPLCArray::GetProtocol(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->GetProtocol() : "x";
}
std::string QORPLCArray::GetAddress(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->GetAddress() : "x";
}
std::string QORPLCArray::GetPort(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->GetPort() : "x";
}
std::string QORPLCArray::GetName(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->GetName() : "x";
}
int32_t QORPLCArray::GetDeviceNumber(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->GetDeviceNumber() : -1;
}
int32_t QORPLCArray::GetScanStart(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->GetScanStart() : -1;
}
int32_t QORPLCArray::GetScanLength(int32_t number) {
  VPLCBase* d = GetDevice(number);
  return d ? d->GetScanLength() : -1;
}
