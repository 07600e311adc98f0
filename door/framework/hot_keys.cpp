/*
 * Sorts what is typed at the console and at any monitor. Once armed, F10 and F7 act at once and F8
 * becomes ESC, while every other key joins the door's local key queue, which TakeLocalKey drains
 * in arrival order. ArmHotKeys must run before the hot keys act, and ServiceHotKeys is polled from
 * the output and input routines between their steps.
 */
#include "door/framework/hot_keys.hpp"

#include <utility>

#include "door/framework/exits.hpp"
#include "door/framework/sysop_chat.hpp"

namespace door {

void ArmHotKeys(Door& door) {
  // Keys pressed before the binding are not acted on.
  std::erase_if(door.localKeys, [](const platform::Key& key) {
    // Any F7 or F10 already sitting in the queue is dropped; other early keys stay queued.
    return platform::IsExtendedKey(key, platform::kScanF7) || platform::IsExtendedKey(key, platform::kScanF10);
  });
  door.hotKeysArmed = true;
  // LocalMode 1 means nobody is calling, so the chat key is left off.
  door.chatKeyEnabled = door.info.LocalMode != 1;
}

namespace {

void ConsoleKey(Door& door, platform::Key key) {
  const bool f7 = platform::IsExtendedKey(key, platform::kScanF7);
  const bool f10 = platform::IsExtendedKey(key, platform::kScanF10);
  if (f7 || f10) {
    // Before arming, or once an exit has begun, F7 and F10 are swallowed rather than queued.
    if (!door.hotKeysArmed || door.leaving) return;
    if (f10) {
      ForceReturn(door);
    } else if (door.chatKeyEnabled && !door.inChat) {
      SysopChat(door);
    }
    return;
  }
  if (door.hotKeysArmed && platform::IsExtendedKey(key, platform::kScanF8)) key = "\x1b";
  door.localKeys.push_back(std::move(key));
}

}  // namespace

void ServiceHotKeys(Door& door) {
  // A monitor's keys are the console's keys, typed at another terminal.
  while (std::optional<platform::Key> key = door.keyboard.ReadKey()) ConsoleKey(door, std::move(*key));
  if (!door.monitors) return;
  while (std::optional<platform::Key> key = door.monitors->ReadKey()) ConsoleKey(door, std::move(*key));
}

std::optional<platform::Key> TakeLocalKey(Door& door) {
  ServiceHotKeys(door);
  if (door.localKeys.empty()) return std::nullopt;
  platform::Key key = door.localKeys.front();
  door.localKeys.pop_front();
  return key;
}

}  // namespace door
