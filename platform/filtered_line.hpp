#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/caller_keys.hpp"
#include "platform/caller_line.hpp"
#include "platform/telnet.hpp"
#include "platform/utf8.hpp"

namespace platform {

// How the bytes on a line differ from the CP437 keys and text a door works in.
struct LineTranslation {
  bool telnet = false;  // a telnet socket
  bool utf8 = false;    // a caller whose terminal speaks UTF-8
};

// A caller's line as the door sees it: CP437 text and keys whatever the line speaks. Sends are
// converted to UTF-8 and telnet-escaped as chosen; what arrives passes the telnet reader, the
// UTF-8 reader and the caller key filter, in that order. Modem lines pass through.
class FilteredLine final : public CallerLine {
 public:
  FilteredLine(std::unique_ptr<CallerLine> inner, LineTranslation translation);

  void Send(std::string_view bytes) override;
  std::optional<unsigned char> Receive() override;
  bool BytesWaiting() override;
  bool Cts() override { return inner_->Cts(); }
  // Keys already taken off the line still count, as they do on the line itself.
  bool Carrier() override { return !keys_.empty() || inner_->Carrier(); }
  void RaiseDtr() override { inner_->RaiseDtr(); }
  void Release() override { inner_->Release(); }
  int WaitDescriptor() const override { return inner_->WaitDescriptor(); }
  double ModemPollPeriod() const override { return inner_->ModemPollPeriod(); }

 private:
  // Takes bytes off the line until a key comes out or the line has no more.
  void Pump();
  std::unique_ptr<CallerLine> inner_;
  LineTranslation translation_;
  TelnetReader telnet_;
  Utf8Reader utf8_;
  CallerKeyFilter keyFilter_;
  std::string keys_;
};

}  // namespace platform
