#pragma once
// A raw TCP peer on 127.0.0.1 (ephemeral port) whose replies come from a callback: the test
// decides, from the bytes received so far on a connection, what to send back and how (in pieces,
// then keep the connection, close it, reset it or fall silent). It serves one connection at a
// time (a new one replaces the old), records what it received, and stops when destroyed or by
// itself after its lifetime. Protocol peers build their scripts on it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptServer {
 public:
  enum class After {
    Keep,     // go on reading requests
    Close,    // orderly close (FIN) once sent
    Reset,    // abortive close (RST) once sent
    Silence,  // ignore everything further on this connection, keep it open
  };
  struct Reply {
    size_t consume = 0;          // input bytes used up; 0 with nothing to send: wait for more
    std::string bytes;           // what to send
    std::vector<size_t> splits;  // offsets at which to cut bytes into separate sends
    After after = After::Keep;
  };
  // input: the bytes received and not yet consumed on this connection; connection counts from 0.
  using Handler = std::function<Reply(const std::string& input, size_t connection)>;

  explicit ScriptServer(Handler handler, std::chrono::milliseconds lifetime = std::chrono::seconds(60));
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Service() const { return std::to_string(port_); }

  size_t Connections();                     // accepted so far
  std::string Received(size_t connection);  // every byte received on it
  // Waits (bounded) until the handler has been asked to consume n requests in all.
  bool WaitForReplies(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void Stop();

 private:
  void Serve();
  After Answer(int conn, std::string& pending, size_t connection);  // how the connection goes on
  bool SendPieces(int conn, const Reply& reply);

  Handler handler_;
  std::chrono::steady_clock::time_point deadline_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> received_;
  size_t replies_ = 0;
};
