/*
 * Reads the door's files and maps drop-file contents into the 80 DOOR.SYS-style slots the rest of
 * the door reads. ReadDoorFile turns file errors into the door's failure numbers through
 * FailureNumberForFileError. Once DropKindFor has named the format, the slots come from DropSlots
 * alone, from DropSlots followed by TranslateCallInfo, or from Door32Slots. SafeName and
 * NodeNumber clean single values taken from those files.
 */
#include "door/framework/drop_files.hpp"

#include <algorithm>
#include <cerrno>

#include "common/text_format.hpp"
#include "door/framework/failure.hpp"
#include "platform/dos_files.hpp"

namespace door {

int FailureNumberForFileError(int error) {
  switch (error) {
    case ENOENT: return failure::kFileNotFound;
    case ENOTDIR: return failure::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY: return failure::kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: return failure::kBadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return failure::kDiskFull;
    case EMFILE:
    case ENFILE: return failure::kTooManyFiles;
    case EIO: return failure::kDeviceIo;
    // Any error not listed falls back to the general file-access failure.
    default: return failure::kFileAccess;
  }
}

std::vector<std::string> ReadDoorFile(const std::string& dosName) {
  if (dosName.empty()) Fail(failure::kBadFileName, "empty file name");
  try {
    return platform::ReadLines(platform::ResolveDosName(dosName));
  } catch (const platform::FileError& error) {
    Fail(FailureNumberForFileError(error.error), error.what());
  }
}

std::array<std::string, 81> DropSlots(const std::vector<std::string>& lines) {
  std::array<std::string, 81> slots{};
  for (std::size_t i = 0; i < lines.size() && i < kDropSlots; ++i) slots[i + 1] = lines[i];
  return slots;
}

void TranslateCallInfo(std::array<std::string, 81>& slots) {
  // Every source value is copied before any slot is written, because the targets overlap the
  // sources: the name is read from slot 1 before slot 1 takes the port.
  const std::string port = slots[29] + ":";
  const std::string speedCode = slots[2];
  const std::string dataBits = slots[27];
  const std::string name = slots[1];
  const std::string minutes = slots[5];
  std::string graphics;
  // Any value other than MONO or COLOR leaves slot 20 empty.
  if (slots[6] == "MONO") graphics = "NG";
  if (slots[6] == "COLOR") graphics = "GR";
  slots[1] = port;
  slots[2] = speedCode;
  slots[3] = dataBits;
  slots[10] = name;
  slots[19] = minutes;
  slots[20] = graphics;
  slots[21].clear();
  static constexpr const char* kSpeeds[] = {"2400", "300", "1200", "9600", "19200"};
  // Speed codes 0 to 4 become rates, e.g. "3" gives "9600"; any other code keeps its text.
  const double code = common::NumericValue(slots[2]);
  for (int i = 0; i < 5; ++i) {
    if (code == i) {
      slots[2] = kSpeeds[i];
      break;
    }
  }
}

namespace {

std::string Line(const std::vector<std::string>& lines, std::size_t number) {
  // Line numbers count from 1, and a line past the end reads as empty.
  return number <= lines.size() ? lines[number - 1] : std::string();
}

}  // namespace

DropKind DropKindFor(const std::string& dosName, const std::string& bbsType) {
  const auto slash = dosName.find_last_of("/\\");
  const std::string name = dosName.substr(slash == std::string::npos ? 0 : slash + 1);
  if (common::UpperCase(name) == "DOOR32.SYS") return DropKind::Door32;
  return bbsType == "1" ? DropKind::CallInfo : DropKind::DoorSys;
}

std::array<std::string, 81> Door32Slots(const std::vector<std::string>& lines, const std::string& pageLines,
                                        Door32Line& line) {
  // The comm type is clamped to -1..3, so "7" becomes 3 and a non-number becomes 0, which is
  // local. Slot 1 is set only for 0, 1 or 2.
  line.commType = static_cast<int>(std::clamp(common::NumericValue(Line(lines, 1)), -1.0, 3.0));
  line.handle = Line(lines, 2);
  std::array<std::string, 81> slots{};
  if (line.commType == 0) slots[1] = "COM0:";
  if (line.commType == 1 || line.commType == 2) slots[1] = "COM1:";
  slots[2] = Line(lines, 3);
  slots[3] = "8";
  slots[4] = Line(lines, 11);
  slots[10] = Line(lines, 6).empty() ? Line(lines, 7) : Line(lines, 6);
  slots[19] = Line(lines, 9);
  slots[20] = common::NumericValue(Line(lines, 10)) >= 1 ? "GR" : "NG";
  // LINES is used only when it is plain digits, such as "50"; " 50" or an empty value gives "24".
  slots[21] = common::PlainNumber(pageLines) ? pageLines : "24";
  return slots;
}

std::string SafeName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes 0-31 and 127 change; bytes 128 and up, CP437 letters among them, pass through.
    if (byte < 32 || byte == 127) c = '?';
  }
  return safe;
}

std::string NodeNumber(std::string_view text) {
  // Only spaces are trimmed, at both ends; a text of nothing but spaces gives nothing.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // A number that short fits any socket name; anything else is not a node number.
  return common::PlainNumber(text) && text.size() <= 9 ? std::string(text) : std::string();
}

}  // namespace door
