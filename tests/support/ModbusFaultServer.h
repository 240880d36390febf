#pragma once
// A scriptable Modbus/TCP peer on the raw ScriptServer: it answers read holding registers (3) and
// write multiple registers (16) from its own register table, and the test can script how the next
// replies go wrong: edited bytes (wrong ids, lengths, counts, exception replies, garbage), replies
// in pieces, silence, an orderly close or a reset.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/ScriptServer.h"

class ModbusFaultServer {
 public:
  struct Script {
    // Turns the reply the request deserves into what is sent; empty: the reply as it is.
    std::function<std::string(const std::string& good)> edit;
    std::vector<size_t> splits;
    ScriptServer::After after = ScriptServer::After::Keep;
  };

  explicit ModbusFaultServer(std::chrono::milliseconds lifetime = std::chrono::seconds(60));

  uint16_t Port() const { return server_.Port(); }
  std::string Service() const { return server_.Service(); }
  ScriptServer& Raw() { return server_; }

  void Push(Script script);  // for the next request not yet scripted
  void SetRegister(int32_t wireAddress, uint16_t value);
  uint16_t Register(int32_t wireAddress);
  std::vector<std::string> Requests();  // every request received, as its bytes

  // The correct reply to a request frame, from a register table.
  static std::string Answer(const std::string& request, std::vector<uint16_t>& registers);
  // MBAP header + PDU with the given transaction id, protocol 0, unit 1.
  static std::string Frame(uint16_t transaction, const std::string& pdu);

 private:
  ScriptServer::Reply Handle(const std::string& input);

  std::mutex m_;
  std::vector<uint16_t> registers_;
  std::deque<Script> scripts_;
  std::vector<std::string> requests_;
  ScriptServer server_;  // last: its thread uses the members above
};
