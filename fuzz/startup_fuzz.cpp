// Start-up from a configuration file and a drop file of any bytes, then a page of writes and the
// time check, as the first screen would do them.
//
// Input: the configuration file, a NUL byte, the drop file, a NUL byte, the LINES variable (each
// part may be missing). The drop file is written three times, as bbs/node1/door.sys,
// bbs/node1/callinfo.bbs and bbs/node1/door32.sys: configuration line 5 picks one (C:\BBS\NODE1\...),
// and with it how the door reads it. That name is kept inside the temporary directory (no stray reads of /dev or
// /proc): its drive letter, "." and ".." are dropped and it is looked up under that directory,
// written in DOS form as a sysop would (upper case, backslashes). Every line the door opens, a
// serial device or a descriptor handed over in DOOR32.SYS, is a fake one.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_format.hpp"
#include "door/framework/drop_files.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/output.hpp"
#include "door/framework/startup.hpp"
#include "door/framework/status_line.hpp"
#include "fuzz_check.hpp"
#include "platform/dos_files.hpp"
#include "support/door_harness.hpp"
#include "support/temp_dir.hpp"

namespace {

using fuzzcheck::Require;

const testsupport::TempDir& Directory() {
  static const testsupport::TempDir dir;
  return dir;
}

std::string DosForm(const std::string& path) {
  std::string dos = common::UpperCase(path);
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

// The configured drop file name, confined to the temporary directory.
std::string Confined(std::string name) {
  if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  std::string kept;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (!part.empty() && part != "." && part != "..") kept += "\\" + part;
    start = end + 1;
  }
  return DosForm(Directory().Path().string()) + kept;
}

void RequireKnownFailure(const door::RuntimeFailure& failure) {
  namespace f = door::failure;
  static const std::set<int> known = {f::kFileNotFound, f::kDeviceIo,    f::kBadFileName, f::kPermissionDenied,
                                      f::kInputPastEnd, f::kDiskFull,    f::kTooManyFiles, f::kFileAccess,
                                      f::kPathNotFound, f::kBadRecord};
  Require(known.count(failure.number) == 1, "start-up failed with a failure number the door does not have");
  Require(failure.line > 0, "a failure carries the line of the step that failed");
}

void RequireCallerInfoInRange(const fakes::DoorHarness& h, bool portOpened, const platform::LineSettings& settings) {
  const door::CallerInfo& info = h.door.info;
  Require(info.LocalMode == 0 || info.LocalMode == 1, "LocalMode is 0 or 1");
  Require(info.DropLines[0].empty(), "slot 0 of the drop lines is never filled");
  Require(info.CallerName == info.DropLines[10], "the caller's name is drop slot 10");
  Require(std::none_of(info.CallerName.begin(), info.CallerName.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }),
          "no control character in the caller's name: it goes to other callers' screens");
  Require(info.NodeNumber.size() <= 9 && info.NodeNumber.find_first_not_of("0123456789") == std::string::npos,
          "a node number is a few digits or none");
  Require(!std::isnan(info.EndSeconds), "the time limit is a time");
  if (info.LocalMode == 1) {
    Require(info.ComPort == "COM0:" && info.SpeedText == "Local", "a local call is on COM0: at Local speed");
    Require(!h.door.line && !portOpened, "a local call opens no line");
  } else {
    Require(h.door.line != nullptr && portOpened, "a remote call has its line open");
    const bool com1 = info.ComPort == "COM1:" && info.ModemControlPort == 1020 && info.ModemStatusPort == 1022;
    const bool com2 = info.ComPort == "COM2:" && info.ModemControlPort == 764 && info.ModemStatusPort == 766;
    Require(com1 || com2, "a remote call is on COM1: or COM2: with that port's registers");
    static const std::set<std::string> speeds = {"", "300", "1200", "2400", "9600", "19200"};
    Require(speeds.count(info.CallerSpeed) == 1, "the caller's speed is one the door knows or none");
    Require(info.SpeedText == info.CallerSpeed, "the status bar shows the caller's speed");
    Require(info.SerialOptions.empty() || info.SerialOptions == ",E,7,1,CS,DS,CD" ||
                info.SerialOptions == ",N,8,1,CS,DS,CD",
            "serial options are 7E1, 8N1 or none");
    Require(settings.parity == 'N' || settings.parity == 'E' || settings.parity == 'O', "parity N, E or O");
    Require(settings.dataBits >= 5 && settings.dataBits <= 8, "5 to 8 data bits");
    Require(settings.stopBits == 1 || settings.stopBits == 2, "1 or 2 stop bits");
  }
  if (door::DropKindFor(info.DropFilePath, info.BbsType) == door::DropKind::CallInfo) {
    Require(info.DropLines[21].empty(), "a CALLINFO.BBS call has no page length");
  }
  const int threshold = door::PageThreshold(h.door);
  Require(threshold <= 0 || (threshold >= 2 && threshold <= 253), "the page threshold fits a screen, or is none");
  const auto& colours = h.door.term.ColourStrings;
  const bool allOff = std::all_of(colours.begin(), colours.end(), [](const std::string& s) { return s.empty(); });
  const bool allOn =
      std::all_of(colours.begin(), colours.end(), [](const std::string& s) { return s.starts_with("\x1b["); });
  Require(allOff || allOn, "colours are all on or all off");
}

// Enough lines to meet the page threshold once, answering the More prompt with Enter.
void WriteAPage(fakes::DoorHarness& h) {
  const int threshold = door::PageThreshold(h.door);
  if (h.line) h.line->Type("\r\r\r");
  h.door.term.LinesShown = std::max(0, threshold - 3);
  for (int i = 0; i < 6; ++i) door::WriteLine(h.door, "Pipstumblers");
  door::CheckTimeLimit(h.door);
  if (h.line && threshold > 0) Require(h.Sent().find("More:") != std::string::npos, "the page paused");
  if (threshold <= 0) Require(h.Sent().find("More:") == std::string::npos, "no page length, no pause");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string parts[3];
  for (std::string& part : parts) {
    const std::size_t end = std::min(input.find('\0'), input.size());
    part = std::string(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  std::vector<std::string> config = platform::SplitLines(parts[0]);

  const testsupport::TempDir& dir = Directory();
  std::filesystem::remove_all(dir / "bbs");
  for (const char* name : {"bbs/node1/door.sys", "bbs/node1/callinfo.bbs", "bbs/node1/door32.sys"}) {
    dir.Write(name, parts[1]);
  }
  if (config.size() >= 5 && !config[4].empty()) config[4] = Confined(config[4]);
  std::string configText;
  for (const std::string& line : config) configText += line + "\r\n";
  dir.Write("piptum.cfg", configText);

  fakes::DoorHarness h;
  bool portOpened = false;
  platform::LineSettings settings;
  const auto fakeLine = [&] {
    portOpened = true;
    auto line = std::make_unique<fakes::FakeLine>(h.clock);
    h.line = line.get();
    h.waiter.line = h.line;
    return std::unique_ptr<platform::CallerLine>(std::move(line));
  };
  door::CallOptions options;
  options.pageLines = parts[2];
  options.openSerial = [&](const std::string&, const platform::LineSettings& chosen) {
    settings = chosen;
    return fakeLine();
  };
  options.adoptSerial = [&](int, const platform::LineSettings& chosen) {
    settings = chosen;
    return fakeLine();
  };
  options.adoptSocket = [&](int) { return fakeLine(); };
  try {
    door::Startup(h.door, DosForm((dir / "piptum.cfg").string()), options);
  } catch (const door::RuntimeFailure& failure) {
    RequireKnownFailure(failure);
    return 0;
  }
  RequireCallerInfoInRange(h, portOpened, settings);
  try {
    WriteAPage(h);
  } catch (const door::EndOfCall& end) {
    Require(end.status == 0, "the time limit or a lost caller ends the call as an ordinary way out");
  }
  return 0;
}
