/*
 * Tests door::ParseCommandLine and door::Usage: which line kind each option picks, that the
 * configuration name may come before or after the options, how --monitor takes its directory, and
 * that malformed command lines give an empty result.
 */
#include "door/framework/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using door::CallOptions;
using door::Invocation;

TEST(ParseCommandLine, EveryLineChoiceAndOption) {
  // One call with every line option: the descriptor, --raw, --utf8, a drop file and a node are all
  // kept, and the lone bare word becomes commandLine.
  const auto parsed = door::ParseCommandLine(
      {"--socket", "7", "--raw", "--dropfile", "/bbs/node3/door32.sys", "--node", "3", "--utf8", "PIPTUM.CFG"});
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->action, Invocation::Action::Call);
  EXPECT_EQ(parsed->commandLine, "PIPTUM.CFG");
  EXPECT_EQ(parsed->options.kind, CallOptions::Kind::Socket);
  EXPECT_EQ(parsed->options.socketFd, 7);
  EXPECT_TRUE(parsed->options.raw);
  EXPECT_TRUE(parsed->options.utf8);
  EXPECT_EQ(parsed->options.dropFile, "/bbs/node3/door32.sys");
  EXPECT_EQ(parsed->options.node, "3");

  const auto stdio = door::ParseCommandLine({"--stdio", "C:\\DOORS\\PIPTUM.CFG"});
  ASSERT_TRUE(stdio);
  EXPECT_EQ(stdio->options.kind, CallOptions::Kind::Stdio);
  EXPECT_EQ(stdio->commandLine, "C:\\DOORS\\PIPTUM.CFG");

  // An option after the file name still counts, and --port keeps the Serial kind while naming the
  // device.
  const auto port = door::ParseCommandLine({"PIPTUM.CFG", "--port", "/dev/ttyUSB0"});
  ASSERT_TRUE(port);
  EXPECT_EQ(port->options.kind, CallOptions::Kind::Serial);
  EXPECT_EQ(port->options.portOverride, "/dev/ttyUSB0");

  // A bare word is taken as the command line as it is; with no option the kind stays Serial.
  const auto local = door::ParseCommandLine({"local"});
  ASSERT_TRUE(local);
  EXPECT_EQ(local->commandLine, "local");
  EXPECT_EQ(local->options.kind, CallOptions::Kind::Serial);
}

TEST(ParseCommandLine, MonitorTakesAtMostADirectory) {
  // With no directory given, the monitor watches the current one.
  const auto here = door::ParseCommandLine({"--monitor"});
  ASSERT_TRUE(here);
  EXPECT_EQ(here->action, Invocation::Action::Monitor);
  EXPECT_EQ(here->monitorDirectory, ".");
  const auto there = door::ParseCommandLine({"--monitor", "/bbs/doors/piptum"});
  ASSERT_TRUE(there);
  EXPECT_EQ(there->monitorDirectory, "/bbs/doors/piptum");
}

TEST(ParseCommandLine, MalformedCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"--stdoi", "PIPTUM.CFG"},                    // unknown option, not a file name
      {"--verbose"},                                 //
      {"PIPTUM.CFG", "--port"},                      // missing value
      {"--socket"},                                  //
      {"--socket", "seven", "PIPTUM.CFG"},           // not a descriptor number
      {"--socket", "-1", "PIPTUM.CFG"},              //
      {"--node", "one", "PIPTUM.CFG"},               // not a node number
      {"--node", "../x", "PIPTUM.CFG"},              //
      {"--dropfile"},                                //
      {"--stdio", "--port", "/dev/ttyS1", "X.CFG"},  // two lines at once
      {"--stdio", "--socket", "3", "X.CFG"},         //
      {"--monitor", "a", "b"},                       //
      {"--stdio", "--monitor"},                      // the monitor is a program of its own
  };
  // Each argument list is joined with blanks only to label a failure.
  for (const auto& arguments : cases) {
    std::string shown;
    for (const auto& argument : arguments) shown += argument + " ";
    EXPECT_FALSE(door::ParseCommandLine(arguments)) << shown;
  }
  // Usage must show the socket form together with --raw.
  EXPECT_NE(door::Usage().find("--socket FD [--raw]"), std::string::npos);
}

}  // namespace
