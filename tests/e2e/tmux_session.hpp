#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace e2e_test {

// A program running in a detached 80x25 tmux session on a private tmux server, driven with
// send-keys and read with capture-pane. The server goes away with the object; its socket is
// left for the caller to remove with the directory it was put in.
class TmuxSession {
 public:
  static bool Available();

  // Runs `command` through the shell in the session, with a UTF-8 locale.
  TmuxSession(const std::string& command, const std::string& socketPath);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Types the text as it is (no key names).
  void Type(std::string_view text);
  // Presses named keys: "Enter", "Space", "F1", ...
  void Press(std::string_view keyName);
  // Makes the window that size; the program in it gets SIGWINCH.
  void Resize(int columns, int rows);

  // The visible screen as rows of UTF-8 characters (25 of 80 until resized), blanks filled in.
  std::vector<std::string> Capture();
  // Characters of a captured row from a column (1-based) for a width, as UTF-8.
  static std::string TextAt(const std::vector<std::string>& screen, int row, int column, int width);
  // Waits until `text` (UTF-8) stands at the row and column; false after `timeoutSeconds`.
  bool WaitFor(int row, int column, std::string_view text, double timeoutSeconds = 10);

 private:
  std::string Run(const std::vector<std::string>& arguments);
  std::string socket_;
  std::string name_;
  int columns_;
  int rows_;
};

// The UTF-8 a text of CP437 bytes shows as.
std::string Shown(std::string_view cp437);

// Runs scripts/prepare-play for the built door into `dir`, as make play does; the shell's status.
int PreparePlay(const std::string& dir);

// What a session's "...; echo $? > FILE" wrote into the file, once it has (within 10 s); empty
// when the program never ended.
std::string WaitForStatusFile(const std::string& file);

}  // namespace e2e_test
