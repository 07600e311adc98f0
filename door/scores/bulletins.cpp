#include "door/scores/bulletins.hpp"

#include <string>

#include "common/text_format.hpp"
#include "door/framework/drop_files.hpp"
#include "door/framework/failure.hpp"
#include "door/framework/output.hpp"
#include "door/scores/score_columns.hpp"
#include "platform/dos_files.hpp"

namespace door {
namespace {

const std::string kBlue = "\x1b[34;40m";
const std::string kGreen = "\x1b[32;40m";
const std::string kRed = "\x1b[31;40m";
const std::string kWhite = "\x1b[37;40m";
const std::string kYellow = "\x1b[33;40m";
const std::string kEnd = "\r\n";
const std::string kTitle = "Pipstumblers Top Scorers";
const std::string kLastMonthHeading = "Last Month's Pipstumblers High Scorer";

// Another node rewriting the same bulletin holds it only for a moment.
constexpr double kLockWaitSeconds = 5;

// Player name padded to 23 columns, then five blanks and the score columns.
std::string EntryLine(const PlayerEntry& entry) {
  return common::PadRight(entry.PlayerName, 23) + std::string(5, ' ') + EntryColumns(entry);
}

// Positions count from 1, and one past the loaded lines gives an empty name: with 7 lines loaded,
// position 8 gives "".
std::string ConfigLine(const Door& door, std::size_t position) {
  return position <= door.ConfigLines.size() ? door.ConfigLines[position - 1] : std::string();
}

void WriteBulletin(const std::string& dosName, const std::string& text) {
  // An empty name is reported as a bad file name rather than passed on.
  if (dosName.empty()) Fail(failure::kBadFileName, "no bulletin file name");
  try {
    // The DOS name is resolved to a real path and the file is replaced whole, waiting up to five
    // seconds for another node's lock. A file error is turned into the matching failure number.
    platform::ReplaceFile(platform::ResolveDosName(dosName), text, kLockWaitSeconds);
  } catch (const platform::FileError& error) {
    Fail(FailureNumberForFileError(error.error), error.what());
  }
}

}  // namespace

std::string AnsiBulletinText(const ScoreTable& table) {
  std::string text = kEnd + kEnd + kWhite + kEnd;
  text += common::CenterText(kTitle) + kGreen + kEnd;
  text += common::CenterText(kLastMonthHeading) + kEnd;
  text += kBlue + common::CenterText(LastMonthText(table)) + kEnd;
  text += kRed + std::string(5, ' ') + Rule() + kEnd;
  text += kBlue + std::string(6, ' ') + kColumnHeader + kEnd;
  text += kRed + std::string(5, ' ') + Rule() + kEnd;
  // Each entry is indented six columns here and twelve in the plain text.
  for (const PlayerEntry& entry : table.Entries) text += kWhite + std::string(6, ' ') + EntryLine(entry) + kEnd;
  return text + kEnd;
}

std::string PlainBulletinText(const ScoreTable& table) {
  // Starts with a form feed and leaves out the colour codes.
  std::string text = "\f" + kEnd;
  text += common::CenterText(kTitle) + kEnd + kEnd + kEnd;
  text += common::CenterText(kLastMonthHeading + " " + LastMonthText(table)) + kEnd;
  text += std::string(5, ' ') + Rule() + kEnd;
  text += std::string(7, ' ') + kColumnHeader + kEnd;
  text += std::string(5, ' ') + Rule() + kEnd + kEnd;
  for (const PlayerEntry& entry : table.Entries) text += std::string(12, ' ') + EntryLine(entry) + kEnd;
  return text + kEnd;
}

void WriteBulletins(Door& door) {
  ClearScreen(door);
  auto& colours = door.term.ColourStrings;
  // Only these five colour slots are set to ANSI strings; c4_0, c6_0 and c7_0 keep what they held.
  colours[static_cast<std::size_t>(Colour::c9_0)] = kBlue;
  colours[static_cast<std::size_t>(Colour::c10_0)] = kGreen;
  colours[static_cast<std::size_t>(Colour::c12_0)] = kRed;
  colours[static_cast<std::size_t>(Colour::c15_0)] = kWhite;
  colours[static_cast<std::size_t>(Colour::c14_0)] = kYellow;

  const std::string ansiName = ConfigLine(door, 7);
  if (door.info.CommandLine == "LOCAL" || ansiName.empty()) return;
  WriteBulletin(ansiName, AnsiBulletinText(door.scores));
  WriteBulletin(ConfigLine(door, 8), PlainBulletinText(door.scores));
}

}  // namespace door
