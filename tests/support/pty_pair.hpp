#pragma once
#include <string>
#include <string_view>

namespace testsupport {

// A bare pseudo-terminal (80x25): the test holds the master side, the code under test opens
// the slave by its path, as it would open a serial device.
class PtyPair {
 public:
  PtyPair();  // throws std::runtime_error
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int Master() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // Bytes for whoever reads the slave.
  void Write(std::string_view bytes);
  // What the slave side wrote: waits up to `timeoutSeconds` for the first byte.
  std::string Read(double timeoutSeconds);
  // Reads until `count` bytes have come or `timeoutSeconds` have passed.
  std::string ReadCount(std::size_t count, double timeoutSeconds);
  // Hangs up the slave side.
  void CloseMaster();

 private:
  int master_ = -1;
  std::string slavePath_;
};

}  // namespace testsupport
