#pragma once
// A scriptable CTI CAMP peer on 127.0.0.1 (ephemeral port) for the client tests. It checks each
// request's length and sum check, answers reads ("04") and writes ("06") from its own register
// table, echoes "02" requests, and can be told how to answer the next requests: an error reply,
// a reply in pieces, bytes before "[" or after "]", a reply of its own, silence or a closed
// connection. It serves one connection at a time and stops when destroyed, or by itself after
// its lifetime.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CampServer {
 public:
  enum class Action {
    Answer,   // the reply the request asks for
    Error,    // an error reply ("F" at position 3)
    Silence,  // no reply; the connection stays open
    Close,    // close the connection instead of replying
  };
  struct Script {
    Action action = Action::Answer;
    std::string reply;           // when not empty: sent in place of the answer
    std::string before, after;   // bytes sent before and after the reply
    std::vector<size_t> splits;  // cut what is sent at these offsets; each piece is taken
                                 // by the client before the next is sent
  };

  explicit CampServer(std::chrono::seconds lifetime = std::chrono::seconds(60));
  ~CampServer();
  CampServer(const CampServer&) = delete;
  CampServer& operator=(const CampServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Service() const { return std::to_string(port_); }

  // Scripts for the next requests, in order; requests beyond them get Action::Answer.
  void Push(Script script);
  void SetRegister(int32_t address, uint16_t value);
  uint16_t Register(int32_t address);

  // Every request received, as its bytes from "[" to "]".
  std::vector<std::string> Requests();
  // Requests whose length, digits or sum check were wrong (each got an error reply).
  int BadRequests();
  // Waits (bounded) until n requests have been handled and what was sent for them has reached
  // the client's socket.
  bool WaitForHandled(size_t n, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

  // The frame the server builds for a reply: "[" body sum "]", sum of the body's characters.
  static std::string Frame(const std::string& body);

 private:
  void Serve();
  bool Handle(int conn, const std::string& request);  // false: close the connection
  bool SendPieces(int conn, const std::string& bytes, const std::vector<size_t>& splits);
  // Until what was sent has reached the client's socket and, when read, was read from it.
  bool WaitDelivered(bool read);
  std::string Answer(const std::string& request, bool* ok);

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  int peer_ = -1;      // the client's descriptor (it lives in this process), for WaitDelivered
  uint64_t sent_ = 0;  // bytes sent on the connection
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;

  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::deque<Script> scripts_;
  std::vector<uint16_t> registers_ = std::vector<uint16_t>(0x10000, 0);
  std::vector<std::string> requests_;
  size_t handled_ = 0;
  int bad_ = 0;
};
