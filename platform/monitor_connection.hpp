#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/keyboard.hpp"
#include "platform/monitor_protocol.hpp"

namespace platform {

// A monitor's end of one door's socket: what the door last said, and a way to send it keys.
class MonitorConnection {
 public:
  // Nothing when nobody listens there (a socket left by a door that has gone) or it cannot be
  // reached. Never waits for the door.
  static std::unique_ptr<MonitorConnection> Open(const std::string& path);
  ~MonitorConnection();
  MonitorConnection(const MonitorConnection&) = delete;
  MonitorConnection& operator=(const MonitorConnection&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Takes what the door has sent so far, without waiting. False once the door has gone: it sent
  // End, closed the socket or sent something malformed.
  bool Receive();
  bool Gone() const { return gone_; }
  // Why the call ended, as the door said; empty when it went without saying.
  const std::string& EndReason() const { return endReason_; }

  const std::optional<NodeStatus>& Status() const { return status_; }
  // The newest frame not yet taken.
  std::optional<ScreenFrame> TakeFrame();

  // Sends a console key, waiting up to a second for room; false when the door is gone or stuck.
  bool SendKey(const Key& key);

 private:
  MonitorConnection(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}

  int fd_;
  std::string path_;
  MonitorDecoder decoder_;
  bool gone_ = false;
  std::string endReason_;
  std::optional<NodeStatus> status_;
  std::optional<ScreenFrame> frame_;
};

}  // namespace platform
