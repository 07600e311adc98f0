#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/framework/startup.hpp"

namespace door {

// What piptum was asked to do.
struct Invocation {
  enum class Action { Call, Monitor, Help };
  Action action = Action::Call;
  std::string commandLine;  // the configuration file, or LOCAL
  CallOptions options;      // without the line openers, which main supplies
  std::string monitorDirectory;
};

// Nothing when the command line is malformed: an unknown option, a missing or bad option value,
// two line choices at once.
std::optional<Invocation> ParseCommandLine(const std::vector<std::string>& arguments);

std::string_view Usage();

}  // namespace door
