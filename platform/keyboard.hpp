#pragma once
#include <optional>
#include <string>

namespace platform {

// Scan codes of the extended keys the programs act on (second byte after a 0).
inline constexpr unsigned char kScanF7 = 0x41;
inline constexpr unsigned char kScanF8 = 0x42;
inline constexpr unsigned char kScanF10 = 0x44;

// A key as the PC keyboard gives it: one CP437 character, or 0 followed by a scan code.
using Key = std::string;

inline bool IsExtended(const Key& key) { return key.size() == 2 && key[0] == '\0'; }
inline bool IsExtendedKey(const Key& key, unsigned char scan) {
  return IsExtended(key) && static_cast<unsigned char>(key[1]) == scan;
}

// The local keyboard.
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // The next key if one was typed; never blocks.
  virtual std::optional<Key> ReadKey() = 0;
  // Descriptor to sleep on in poll() until a key is typed, or -1.
  virtual int WaitDescriptor() const = 0;
};

// No keyboard: standard input/output mode, and headless runs.
class NoKeyboard final : public Keyboard {
 public:
  std::optional<Key> ReadKey() override { return std::nullopt; }
  int WaitDescriptor() const override { return -1; }
};

}  // namespace platform
