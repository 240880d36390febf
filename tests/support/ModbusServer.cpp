/*
 * Runs libmodbus on one background thread behind a listening socket opened here. Serve polls the
 * wake descriptor, the listener and the current connection, and has libmodbus receive each request
 * and answer it from the register map. The mutex covers that map and the counters, which test
 * threads also use; the connection belongs to the thread alone. The thread must be joined before
 * the context, map and descriptors are released, so the destructor calls Stop first.
 */
#include "ModbusServer.h"

#include <arpa/inet.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "LoopbackListener.h"

ModbusServer::ModbusServer(std::chrono::milliseconds lifetime)
    : deadline_(std::chrono::steady_clock::now() + lifetime) {
  // libmodbus would bind a fixed port; the listening socket is ours, on an ephemeral port, and
  // each accepted connection is handed to libmodbus.
  listenFd_ = ListenOnLoopback(4, &port_);
  if (listenFd_ < 0) throw std::runtime_error("ModbusServer: listen");
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ctx_ = modbus_new_tcp("127.0.0.1", port_);
  // Only holding registers are mapped, with no coils, discrete inputs or input registers.
  map_ = modbus_mapping_new(0, 0, 65536, 0);
  if (!ctx_ || !map_) throw std::runtime_error("ModbusServer: libmodbus");
  modbus_set_indication_timeout(ctx_, 1, 0);  // a frame cut short does not hold the server
  thread_ = std::thread([this] { Serve(); });
}

ModbusServer::~ModbusServer() {
  Stop();
  modbus_mapping_free(map_);
  modbus_free(ctx_);
  close(wakeFd_);
  close(listenFd_);
}

// The eventfd is never read back, so once written it stays readable and ends the loop at its next
// poll. A repeated call finds nothing left to join.
void ModbusServer::Stop() {
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
}

void ModbusServer::SetRegister(int32_t wireAddress, uint16_t value) {
  std::lock_guard<std::mutex> l(m_);
  map_->tab_registers[wireAddress & 0xFFFF] = value;
}

uint16_t ModbusServer::Register(int32_t wireAddress) {
  std::lock_guard<std::mutex> l(m_);
  return map_->tab_registers[wireAddress & 0xFFFF];
}

size_t ModbusServer::Requests() {
  std::lock_guard<std::mutex> l(m_);
  return requests_;
}

size_t ModbusServer::Connections() {
  std::lock_guard<std::mutex> l(m_);
  return connections_;
}

size_t ModbusServer::Closed() {
  std::lock_guard<std::mutex> l(m_);
  return closed_;
}

void ModbusServer::Serve() {
  int conn = -1;
  uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    // Without a connection only the first two entries are polled, and the third keeps its revents
    // of 0.
    pollfd p[3] = {{wakeFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}, {conn, POLLIN, 0}};
    if (poll(p, conn >= 0 ? 3 : 2, int(std::min<int64_t>(left.count(), 100))) < 0 && errno != EINTR) break;
    if (p[0].revents) break;
    if (p[1].revents & POLLIN) {
      int c = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) {
        if (conn >= 0) close(conn);
        conn = c;
        int one = 1;
        setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        modbus_set_socket(ctx_, conn);
        std::lock_guard<std::mutex> l(m_);
        ++connections_;
      }
    }
    if (conn < 0 || !(p[2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    int rc = modbus_receive(ctx_, query);
    // The client's close arrives here as a negative result. The context must also forget the
    // socket, since the descriptor number can be reused. Connections replaced by a newer one do
    // not add to closed_.
    if (rc < 0) {
      close(conn);
      modbus_set_socket(ctx_, -1);
      conn = -1;
      std::lock_guard<std::mutex> l(m_);
      ++closed_;
      continue;
    }
    if (rc == 0) continue;
    // Held across reply and count, so a test that has its answer and then calls Requests finds
    // that request included.
    std::lock_guard<std::mutex> l(m_);
    modbus_reply(ctx_, query, rc, map_);
    ++requests_;
  }
  if (conn >= 0) close(conn);
}
