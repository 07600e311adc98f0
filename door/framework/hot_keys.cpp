#include "door/framework/hot_keys.hpp"

#include "door/framework/exits.hpp"
#include "door/framework/sysop_chat.hpp"

namespace door {

void ArmHotKeys(Door& door) {
  // Keys pressed before the binding are not acted on.
  std::erase_if(door.localKeys, [](const platform::Key& key) {
    return platform::IsExtendedKey(key, platform::kScanF7) || platform::IsExtendedKey(key, platform::kScanF10);
  });
  door.hotKeysArmed = true;
  door.chatKeyEnabled = door.info.LocalMode != 1;
}

void ServiceHotKeys(Door& door) {
  while (std::optional<platform::Key> key = door.keyboard.ReadKey()) {
    const bool f7 = platform::IsExtendedKey(*key, platform::kScanF7);
    const bool f10 = platform::IsExtendedKey(*key, platform::kScanF10);
    if (f7 || f10) {
      if (!door.hotKeysArmed || door.leaving) continue;
      if (f10) {
        ForceReturn(door);
      } else if (door.chatKeyEnabled && !door.inChat) {
        SysopChat(door);
      }
      continue;
    }
    if (door.hotKeysArmed && platform::IsExtendedKey(*key, platform::kScanF8)) *key = "\x1b";
    door.localKeys.push_back(*key);
  }
}

std::optional<platform::Key> TakeLocalKey(Door& door) {
  ServiceHotKeys(door);
  if (door.localKeys.empty()) return std::nullopt;
  platform::Key key = door.localKeys.front();
  door.localKeys.pop_front();
  return key;
}

}  // namespace door
