#include "door/framework/drop_files.hpp"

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
  const std::string port = slots[29] + ":";
  const std::string speedCode = slots[2];
  const std::string dataBits = slots[27];
  const std::string name = slots[1];
  const std::string minutes = slots[5];
  std::string graphics;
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
  const double code = common::NumericValue(slots[2]);
  for (int i = 0; i < 5; ++i) {
    if (code == i) {
      slots[2] = kSpeeds[i];
      break;
    }
  }
}

}  // namespace door
