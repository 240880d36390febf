#pragma once
// libmodbus as an independent Modbus/TCP server on 127.0.0.1 (ephemeral port): holding registers
// 0 to 65535 (the wire's starting addresses, one below the program's register addresses) that the
// test can set and inspect. It serves one connection at a time (a new one replaces the old) and
// stops when destroyed or by itself after its lifetime.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct _modbus;
struct _modbus_mapping_t;

class ModbusServer {
 public:
  explicit ModbusServer(std::chrono::milliseconds lifetime = std::chrono::seconds(60));
  ~ModbusServer();
  ModbusServer(const ModbusServer&) = delete;
  ModbusServer& operator=(const ModbusServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Service() const { return std::to_string(port_); }

  void SetRegister(int32_t wireAddress, uint16_t value);
  uint16_t Register(int32_t wireAddress);
  size_t Requests();  // answered so far
  size_t Connections();
  size_t Closed();  // connections the client has closed
  void Stop();

 private:
  void Serve();

  std::chrono::steady_clock::time_point deadline_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  uint16_t port_ = 0;
  _modbus* ctx_ = nullptr;
  _modbus_mapping_t* map_ = nullptr;
  std::mutex m_;  // the register map and the counts
  size_t requests_ = 0;
  size_t connections_ = 0;
  size_t closed_ = 0;
  std::thread thread_;
};
