/*
 * Draws the sysop's two-row bar on rows 24 and 25 of the local screen model, keeps its minutes
 * figure current and enforces the caller's time limit. DrawStatusBar records the minutes text it
 * showed in door.status.LastShownMinutes. UpdateClock compares against that text, so the bar is
 * redrawn only when the figure changes. WarnTimeLeft keeps door.status.LastWarnedMinutes so that
 * each minute of the last three is announced once, and CheckTimeLimit closes the door once the end
 * time has passed.
 */
#include "door/framework/status_line.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/text_format.hpp"
#include "door/framework/exits.hpp"
#include "door/framework/output.hpp"

namespace door {
namespace {

constexpr int kBarForeground = 1;
constexpr int kBarBackground = 15;

void WriteAt(Door& door, int row, int column, std::string_view text) {
  door.screen.MoveCursor(row, column);
  door.screen.Write(text);
}

}  // namespace

std::string SignedNumberText(double value) {
  const std::string digits = common::NumberText(value);
  return value < 0 ? digits : " " + digits;
}

// Rounds down, so the figure drops below zero as soon as the end is passed: with EndSeconds 3600,
// at 3590 it gives floor(10/60) = 0, and at 3650 it gives floor(-50/60) = -1.
double MinutesLeft(Door& door) {
  return std::floor((door.info.EndSeconds - SecondsSinceMidnight(door)) / 60.0);
}

// Opens the window to all 25 rows so the clear and the bar rows can be written, then narrows it to
// rows 1-23 so that text scrolls above the bar.
void DrawStatusBar(Door& door) {
  platform::ScreenModel& screen = door.screen;
  screen.SetWindow(1, 25);
  screen.ClearWindow();
  screen.ShowCursor(false);
  screen.SetColour(kBarForeground, kBarBackground);
  WriteAt(door, 24, 1, std::string(79, ' '));
  const std::string minutes = SignedNumberText(MinutesLeft(door));
  door.status.LastShownMinutes = minutes;
  const std::string title = door.info.ProgramTitle + " " + door.info.ProgramVersion;
  // Centres the title in 79 columns: a 19-character title starts at (79 - 19) / 2 = 30. A caller
  // name that runs past that column pushes the title to one column after the name.
  int titleColumn = std::max(1, (79 - static_cast<int>(title.size())) / 2);
  WriteAt(door, 24, 2, door.info.CallerName);
  if (screen.NextColumn() > titleColumn) titleColumn = screen.NextColumn() + 1;
  // Pads with blanks up to a column but never moves back, so a field that overruns pushes the
  // later ones to the right.
  const auto advanceTo = [&](int column) {
    if (screen.NextColumn() < column) screen.Write(std::string(column - screen.NextColumn(), ' '));
  };
  advanceTo(titleColumn);
  screen.Write(title);
  advanceTo(60);
  screen.Write("(" + door.info.SpeedText + ")");
  advanceTo(76);
  screen.Write(minutes + " ");
  screen.NewLine();
  screen.SetColour(kBarForeground, kBarBackground);
  WriteAt(door, 25, 1, std::string(79, ' '));
  WriteAt(door, 25, 2, "[F7]=Chat On");
  WriteAt(door, 25, 61, "[F10]=Return to BBS ");
  // The 79-blank fill ends at column 79, so column 80 of row 24 is written on its own.
  WriteAt(door, 24, 80, " ");
  screen.SetWindow(1, 23);
  door.term.PendingText.clear();
  SetColour(door, Colour::c14_0);
  EndLine(door);
  screen.MoveCursor(1, 1);
  screen.ShowCursor(true);
}

void UpdateClock(Door& door) {
  const std::string minutes = SignedNumberText(MinutesLeft(door));
  if (minutes == door.status.LastShownMinutes) return;
  platform::ScreenModel& screen = door.screen;
  // Saves the cursor and window because row 24 lies outside the usual 1-23 window; both are put
  // back after the write.
  const int row = screen.Row();
  const int column = screen.NextColumn();
  const int top = screen.WindowTop();
  const int bottom = screen.WindowBottom();
  screen.SetWindow(1, 24);
  screen.ShowCursor(false);
  screen.SetColour(kBarForeground, kBarBackground);
  // Five blanks clear columns 76-80 first, so a shorter figure such as "-1" written after " 10"
  // leaves no old digit behind.
  WriteAt(door, 24, 76, "     ");
  WriteAt(door, 24, 76, minutes);
  screen.SetWindow(top, bottom);
  // NextColumn can be one past the last column after a full line, so the restored column is
  // clamped to kColumns.
  screen.MoveCursor(row, column > platform::ScreenModel::kColumns ? platform::ScreenModel::kColumns : column);
  screen.ShowCursor(true);
  door.status.LastShownMinutes = minutes;
  // Leaves the screen colour at 14 on 0, whatever it was before the update.
  screen.SetColour(14, 0);
}

void ShowNotice(Door& door, std::string_view text) {
  door.screen.Write(text);
  door.screen.NewLine();
  // The caller gets the text ended with a carriage return, while the local screen gets its own new
  // line.
  SendToCaller(door, std::string(text) + "\r");
}

void CheckTimeLimit(Door& door) {
  // Only strictly past the end time; at EndSeconds exactly the call goes on.
  if (!(SecondsSinceMidnight(door) > door.info.EndSeconds)) return;
  // leaving is set before the notice and before CloseDoor.
  door.leaving = true;
  door.term.PendingText.clear();
  SetColour(door, Colour::c12_0);
  ShowNotice(door, "TIME LIMIT EXCEEDED!");
  CloseDoor(door);
}

void WarnTimeLeft(Door& door) {
  // Warns only in the last 180 seconds: with EndSeconds 3600 it starts after 3420, and at 3450
  // MinutesLeft gives floor(150/60) = 2.
  if (!(SecondsSinceMidnight(door) > door.info.EndSeconds - 180)) return;
  const double minutes = MinutesLeft(door);
  // Each whole minute is announced once: 3450 and 3480 both give 2, so only the first warns, and
  // 3481 gives 1 for the next warning.
  if (minutes == door.status.LastWarnedMinutes) return;
  const std::string warning = "** You have" + SignedNumberText(minutes) + " minutes remaining! **";
  door.screen.Write(warning);
  door.screen.NewLine();
  door.status.LastWarnedMinutes = minutes;
  // Only a remote caller gets the warning and the bell.
  if (!IsLocal(door)) {
    SendToCaller(door, warning + "\n");
    SendToCaller(door, "\a");
  }
  EndLine(door);
}

}  // namespace door
