/*
 * Drives a program inside a detached tmux session on a private server and reads its screen back as
 * text. Every tmux command goes through Run, which adds the private socket and the UTF-8 flag and
 * passes the argument list to RunCaptured, a fork and exec that collects standard output. Capture
 * turns capture-pane output into exactly rows_ rows of columns_ characters, using Characters to
 * count each UTF-8 sequence as one column, and TextAt and WaitFor read 1-based positions from that
 * grid. Resize keeps columns_ and rows_ in step with the window, so later captures are padded or
 * cut to the new size.
 */
#include "e2e/tmux_session.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "platform/cp437.hpp"

namespace e2e_test {
namespace {

// The size each new session is created at, and the grid Capture fills until Resize changes it.
constexpr int kRows = 25;
constexpr int kColumns = 80;

// Runs a program with its output captured; the exit status is ignored, as kill-server on a
// server that is already gone fails harmlessly.
std::string RunCaptured(const std::vector<std::string>& argv) {
  int out[2];
  // out[0] is the parent's read end and out[1] the child's standard output.
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    // Standard error goes to /dev/null, so tmux messages never mix into the captured text.
    const int quiet = ::open("/dev/null", O_WRONLY);
    ::dup2(quiet, STDERR_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    std::vector<char*> args;
    // execvp takes non-const char pointers; the strings in argv outlive the call, since exec
    // replaces the process or _exit follows.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("TERM", "xterm-256color", 1);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  // Reads until end of file, which comes once every holder of the write end has closed it; a
  // negative return is skipped and the read retried.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

// Splits UTF-8 text into characters; every CP437 glyph is one column wide.
std::vector<std::string> Characters(std::string_view text) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone sets the length: for "é", bytes C3 A9, 0xC3 is at least 0xC0, so two
    // bytes make one character; a box line E2 94 80 takes three.
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    // substr stops at the end of the text, so a sequence cut short still yields one shorter
    // character.
    characters.emplace_back(text.substr(i, length));
    i += length;
  }
  return characters;
}

}  // namespace

// Turns the CP437 bytes the door sends into the UTF-8 that tmux shows, so expected screen text can
// be written as door bytes.
std::string Shown(std::string_view cp437) {
  std::string text;
  for (char ch : cp437) text += platform::Cp437ToUtf8(static_cast<unsigned char>(ch));
  return text;
}

// Runs command -v tmux through sh; the answer is a path containing "tmux" only when the shell
// found it.
bool TmuxSession::Available() { return RunCaptured({"sh", "-c", "command -v tmux"}).find("tmux") != std::string::npos; }

TmuxSession::TmuxSession(const std::string& command, const std::string& socketPath)
    : socket_(socketPath), name_("e2e"), columns_(kColumns), rows_(kRows) {
  // -f /dev/null keeps any user tmux configuration out of the session.
  Run({"-f", "/dev/null", "new-session", "-d", "-s", name_, "-x", std::to_string(kColumns), "-y",
       std::to_string(kRows), command});
  // Runs after new-session, as the option needs the session to exist.
  Run({"set-option", "-t", name_, "status", "off"});
}

// Ends the private server and the program in it; RunCaptured ignores the status, so a server that
// is already gone throws nothing.
TmuxSession::~TmuxSession() { Run({"kill-server"}); }

std::string TmuxSession::Run(const std::vector<std::string>& arguments) {
  // -S points every command at this object's own server socket, and -u tells tmux the terminal
  // handles UTF-8.
  std::vector<std::string> argv = {"tmux", "-u", "-S", socket_};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunCaptured(argv);
}

// -l sends the text literally, so "Enter" typed here arrives as five letters, not as the key.
void TmuxSession::Type(std::string_view text) { Run({"send-keys", "-t", name_, "-l", std::string(text)}); }

// Without -l tmux reads the argument as a key name such as "Enter" or "C-]".
void TmuxSession::Press(std::string_view keyName) { Run({"send-keys", "-t", name_, std::string(keyName)}); }

void TmuxSession::Resize(int columns, int rows) {
  // This also sets the window's window-size to manual, so no client's size undoes it.
  Run({"resize-window", "-t", name_, "-x", std::to_string(columns), "-y", std::to_string(rows)});
  // Capture pads and trims to these, so they must follow the window's size.
  columns_ = columns;
  rows_ = rows;
}

std::vector<std::string> TmuxSession::Capture() {
  const std::string text = Run({"capture-pane", "-p", "-t", name_});
  std::vector<std::string> screen;
  std::size_t start = 0;
  const auto rows = static_cast<std::size_t>(rows_);
  // The final newline of capture-pane leaves one more empty row; it is only kept while fewer than
  // rows rows exist and is padded like any other.
  while (screen.size() < rows && start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> characters = Characters(std::string_view(text).substr(start, end - start));
    // resize both pads short rows with spaces to columns_ characters and cuts longer ones.
    characters.resize(static_cast<std::size_t>(columns_), " ");
    std::string row;
    for (const std::string& ch : characters) row += ch;
    screen.push_back(row);
    start = end + 1;
  }
  // Rows capture-pane left out are filled in as blank lines of columns_ spaces.
  screen.resize(rows, std::string(static_cast<std::size_t>(columns_), ' '));
  return screen;
}

std::string TmuxSession::TextAt(const std::vector<std::string>& screen, int row, int column, int width) {
  const std::vector<std::string> characters = Characters(screen.at(static_cast<std::size_t>(row - 1)));
  std::string text;
  // row and column are 1-based; the loop stops at the row's last character, so a span past the
  // edge returns fewer characters instead of throwing.
  for (int c = column; c < column + width && c <= static_cast<int>(characters.size()); ++c) {
    text += characters[static_cast<std::size_t>(c - 1)];
  }
  return text;
}

bool TmuxSession::WaitFor(int row, int column, std::string_view text, double timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  // The width is in characters, not bytes, so a three-byte glyph takes one column of the
  // comparison.
  const int width = static_cast<int>(Characters(text).size());
  for (;;) {
    // Captures the whole screen again on every try, 50 ms apart, until the text is there or the
    // deadline passes.
    if (TextAt(Capture(), row, column, width) == text) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

int PreparePlay(const std::string& dir) {
  const std::string builtIn = std::filesystem::path(PIPTUM_BINARY).parent_path().string();
  // Each path is put in single quotes so spaces in it reach the script as one argument; the
  // script's error output is discarded.
  const std::string command =
      std::string("'") + PIPTUM_SOURCE_DIR + "/scripts/prepare-play' '" + dir + "' '" + builtIn + "' 2>/dev/null";
  // Returns std::system's raw status, not a decoded exit code.
  return std::system(command.c_str());
}

std::string WaitForStatusFile(const std::string& file) {
  std::string code;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (code.empty() && std::chrono::steady_clock::now() < deadline) {
    // Reads the first whitespace-separated word; a file not written yet leaves code empty and the
    // loop polls again every 50 ms for up to 10 s.
    std::ifstream(file) >> code;
    if (code.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return code;
}

}  // namespace e2e_test
