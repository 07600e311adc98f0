/*
 * Turns piptum's argument list into an Invocation. Options set CallOptions fields, and every word
 * not starting with "--" is joined into commandLine. --help or --monitor ends parsing at once. Any
 * unknown "--" option, a missing or non-numeric value, or more than one way of reaching the caller
 * gives nothing instead.
 */
#include "door/framework/command_line.hpp"

#include "common/text_format.hpp"

namespace door {

std::string_view Usage() {
  return "usage: piptum [--stdio | --port DEVICE | --socket FD [--raw]] [--dropfile PATH] [--node N] [--utf8]"
         " CONFIGFILE\n"
         "       piptum LOCAL                 local play at the console\n"
         "       piptum --monitor [DOORDIR]   the sysop's console for a running node\n";
}

std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& arguments) {
  Invocation invocation;
  CallOptions& options = invocation.options;
  int lineChoices = 0;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    // --help wins only when it comes before any malformed argument, because an earlier error has
    // already returned nothing.
    if (arg == "--help" || arg == "-h") {
      invocation.action = Invocation::Action::Help;
      return invocation;
    }
    if (arg == "--monitor") {
      // --monitor must come first, with at most a directory after it; without one, the current
      // directory is used.
      if (i != 0 || arguments.size() > 2) return std::nullopt;
      invocation.action = Invocation::Action::Monitor;
      invocation.monitorDirectory = hasValue ? arguments[i + 1] : ".";
      return invocation;
    }
    if (arg == "--stdio") {
      options.kind = CallOptions::Kind::Stdio;
      // --stdio, --port and --socket each count as one line choice; the check after the loop
      // refuses more than one.
      ++lineChoices;
    } else if (arg == "--port") {
      if (!hasValue) return std::nullopt;
      // --port records only the device and leaves kind as it was.
      options.portOverride = arguments[++i];
      ++lineChoices;
    } else if (arg == "--socket") {
      const std::optional<int> fd = hasValue ? common::PlainNumber(arguments[i + 1]) : std::nullopt;
      if (!fd) return std::nullopt;
      // The value is consumed only once it has parsed, so a bad value returns nothing rather than
      // being read as the configuration file.
      ++i;
      options.kind = CallOptions::Kind::Socket;
      options.socketFd = *fd;
      ++lineChoices;
    } else if (arg == "--raw") {
      options.raw = true;
    } else if (arg == "--utf8") {
      options.utf8 = true;
    } else if (arg == "--dropfile") {
      if (!hasValue || arguments[i + 1].empty()) return std::nullopt;
      options.dropFile = arguments[++i];
    } else if (arg == "--node") {
      const std::optional<int> node = hasValue ? common::PlainNumber(arguments[i + 1]) : std::nullopt;
      if (!node) return std::nullopt;
      // The node is kept as its text once it passes as plain digits, so "07" stays "07".
      options.node = arguments[++i];
    } else if (arg.starts_with("--")) {
      return std::nullopt;
    } else {
      // Words are joined with single blanks, e.g. "MY" and "CONFIG" become "MY CONFIG".
      if (!invocation.commandLine.empty()) invocation.commandLine += ' ';
      invocation.commandLine += arg;
    }
  }
  if (lineChoices > 1) return std::nullopt;
  return invocation;
}

}  // namespace door
