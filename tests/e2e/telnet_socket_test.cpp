// A caller with a real telnet client, handed to the door the way Linux BBSes do it: the BBS
// accepts the connection, negotiates the session, writes a DOOR32.SYS with comm type 2 and the
// socket's descriptor, and starts the door with that descriptor inherited.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/tmux_session.hpp"
#include "support/door_directory.hpp"
#include "support/fd_io.hpp"

namespace {

using e2e_test::TmuxSession;
using Clock = std::chrono::steady_clock;

bool ScreenHas(TmuxSession& client, const std::string& text, double seconds = 10) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  do {
    for (const std::string& row : client.Capture()) {
      if (row.find(text) != std::string::npos) return true;
    }
  } while (Clock::now() < end);
  return false;
}

// A listening socket on a free loopback port.
struct Listener {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int port = 0;
  Listener() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd); }
  int Accept(double seconds) const {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(seconds * 1000)) != 1) return -1;
    return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
  }
};

// The door as a BBS starts it: the socket inherited, nothing on standard input/output.
pid_t StartDoor(const std::string& directory, int socket, const std::string& dropFile) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::chdir(directory.c_str());
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::fcntl(socket, F_SETFD, 0);
  ::execl(PIPTUM_BINARY, "piptum", "--dropfile", dropFile.c_str(), "PIPTUM.CFG", static_cast<char*>(nullptr));
  ::_exit(127);
}

// The exit status once the door has ended within the time, or -1.
int WaitExit(pid_t pid, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > end) return -1;
    ::usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(TelnetSocket, ARealTelnetClientPlaysIntoARoundAndItsHangUpEndsTheDoor) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_EQ(::access("/usr/bin/telnet", X_OK), 0) << "scripts/install-deps installs the telnet client";
  testsupport::DoorDirectory dir;
  Listener listener;
  TmuxSession client("telnet 127.0.0.1 " + std::to_string(listener.port), dir.Path() + "/tmux.sock");
  const int socket = listener.Accept(10);
  ASSERT_GE(socket, 0) << "the telnet client did not connect";
  // What a BBS negotiates before it runs a door: the door answers none of it.
  testsupport::WriteAll(socket, "\xff\xfb\x01\xff\xfb\x03\xff\xfd\x03", 1);
  const std::string dropFile = dir.Path() + "/node1/DOOR32.SYS";
  dir.dir.Write("node1/DOOR32.SYS", testsupport::CrLf({"2", std::to_string(socket), "38400", "Test BBS", "7",
                                                       "Jane Caller", "jane", "30", "45", "1", "1"}));
  const pid_t door = StartDoor(dir.Path(), socket, dropFile);
  ::close(socket);

  ASSERT_TRUE(ScreenHas(client, "Press [ENTER] to continue...")) << "no intro";
  for (int pause = 0; pause < 3; ++pause) {
    client.Press("Enter");
    if (ScreenHas(client, "Enter your selection ==>", 2)) break;
  }
  ASSERT_TRUE(ScreenHas(client, "Enter your selection ==>"));
  // Each screen cleared the last one on this terminal, which takes form feeds as line feeds.
  EXPECT_FALSE(ScreenHas(client, "Connected to", 0));
  EXPECT_FALSE(ScreenHas(client, "Vostrel Systems", 0));
  client.Type("1");
  client.Press("Enter");
  ASSERT_TRUE(ScreenHas(client, "Enter number(s) to take away."));
  ASSERT_TRUE(ScreenHas(client, "Round: 1"));

  // The caller hangs up: telnet's escape, then quit.
  client.Press("C-]");
  ASSERT_TRUE(ScreenHas(client, "telnet>"));
  client.Type("quit");
  client.Press("Enter");
  const auto hungUp = Clock::now();
  const int status = WaitExit(door, 5);
  const double seconds = std::chrono::duration<double>(Clock::now() - hungUp).count();
  EXPECT_EQ(status, 0);
  EXPECT_LT(seconds, 1.0);
  EXPECT_FALSE(std::filesystem::exists(dir.dir / "DPERR.LOG"));
  if (status < 0) {
    ::kill(door, SIGKILL);
    WaitExit(door, 5);
  }
}

}  // namespace
