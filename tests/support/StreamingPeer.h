#pragma once
// A peer on 127.0.0.1 that writes without pause to every connection it accepts, as a faulty PLC or
// gateway may: nothing it sends is a reply. Counts connections and bytes written, and tells when the
// client has closed a connection.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class TStreamingPeer {
 public:
  TStreamingPeer();
  ~TStreamingPeer();
  TStreamingPeer(const TStreamingPeer&) = delete;
  TStreamingPeer& operator=(const TStreamingPeer&) = delete;

  std::string Service() const { return std::to_string(port_); }
  int Connections() const { return connections_; }
  int Closed() const { return closed_; }  // connections the client closed
  // Bytes written over the current connection.
  uint64_t Written() const { return written_; }

 private:
  void Run();

  int listen_ = -1;
  int wake_[2] = {-1, -1};
  uint16_t port_ = 0;
  std::atomic<int> connections_{0}, closed_{0};
  std::atomic<uint64_t> written_{0};
  std::thread thread_;
};
