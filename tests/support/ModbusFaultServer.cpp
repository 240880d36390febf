/*
 * Plays a Modbus/TCP peer whose replies can be spoiled on demand. ScriptServer's thread passes the
 * pending bytes to Handle, which cuts off one whole frame, logs it, has Answer work out the
 * correct reply from the register table and applies the oldest pushed script to it. Test threads
 * reach the same registers, scripts and log under the same mutex.
 */
#include "ModbusFaultServer.h"

namespace {

uint16_t Get16(const std::string& s, size_t at) {
  return uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1]));
}

std::string Put16(uint32_t v) {
  return std::string{char(v >> 8), char(v & 0xFF)};
}

}  // namespace

ModbusFaultServer::ModbusFaultServer(std::chrono::milliseconds lifetime)
    : registers_(65536, 0), server_([this](const std::string& in, size_t) { return Handle(in); }, lifetime) {}

void ModbusFaultServer::Push(Script script) {
  std::lock_guard<std::mutex> l(m_);
  scripts_.push_back(std::move(script));
}

void ModbusFaultServer::SetRegister(int32_t wireAddress, uint16_t value) {
  std::lock_guard<std::mutex> l(m_);
  registers_[size_t(wireAddress) & 0xFFFF] = value;
}

uint16_t ModbusFaultServer::Register(int32_t wireAddress) {
  std::lock_guard<std::mutex> l(m_);
  return registers_[size_t(wireAddress) & 0xFFFF];
}

std::vector<std::string> ModbusFaultServer::Requests() {
  std::lock_guard<std::mutex> l(m_);
  return requests_;
}

std::string ModbusFaultServer::Frame(uint16_t transaction, const std::string& pdu) {
  return Put16(transaction) + Put16(0) + Put16(uint32_t(pdu.size() + 1)) + std::string(1, '\x01') + pdu;
}

std::string ModbusFaultServer::Answer(const std::string& request, std::vector<uint16_t>& registers) {
  uint16_t tid = Get16(request, 0);
  uint8_t function = uint8_t(request[7]);
  uint16_t start = Get16(request, 8), count = Get16(request, 10);
  // The sum is taken as int and cannot wrap: start 65535 with count 1 passes, with count 2 it is
  // refused.
  if (function == 3 && count >= 1 && count <= 125 && start + count <= 65536) {
    std::string pdu{char(3), char(2 * count)};
    for (uint32_t i = 0; i < count; ++i) pdu += Put16(registers[start + i]);
    return Frame(tid, pdu);
  }
  if (function == 16 && request.size() >= 13 && count >= 1 && count <= 123 &&
      request.size() == 13 + 2u * count && start + count <= 65536) {
    for (uint32_t i = 0; i < count; ++i) registers[start + i] = Get16(request, 13 + 2 * i);
    return Frame(tid, std::string{char(16)} + Put16(start) + Put16(count));
  }
  // Function 6 gets 0x86 with code 1; function 3 with a bad count gets 0x83 with code 3.
  return Frame(tid, std::string{char(function | 0x80), char(function == 3 || function == 16 ? 3 : 1)});
}

ScriptServer::Reply ModbusFaultServer::Handle(const std::string& input) {
  if (input.size() < 7) return {};
  // The length field leaves out the six bytes up to its own end, so a read request with length 6
  // is 12 bytes long.
  size_t size = 6 + Get16(input, 4);
  if (input.size() < size) return {};
  std::string request = input.substr(0, size);
  std::lock_guard<std::mutex> l(m_);
  requests_.push_back(request);
  // A write changes the registers even when its script then drops the reply. Frames under 12 bytes
  // lack fields that Answer reads, so their reply starts out empty.
  std::string good = size >= 12 ? Answer(request, registers_) : std::string();
  Script script;
  if (!scripts_.empty()) {
    script = std::move(scripts_.front());
    scripts_.pop_front();
  }
  // edit runs with m_ held, so it must not call this server's locking methods.
  return ScriptServer::Reply{size, script.edit ? script.edit(good) : good, script.splits, script.after};
}
