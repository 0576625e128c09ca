/*
 * Moves the settings between the struct and the ini through one table that pairs each key with a
 * member pointer and a fallback, so Load and Save walk the same rows in the same order.
 */
#include "game/game_settings.h"

#include <string>

#include "port/profile.h"

namespace {

constexpr const char* kSection = "GAMESET";

struct SettingKey {
  const char* key;
  std::int32_t PeMkGameSet::*member;
  std::int32_t fallback;
};

// In the order the file is read and written.
constexpr SettingKey kKeys[] = {
    {"SoundEffect", &PeMkGameSet::nSoundEffect, 0},
    {"Music", &PeMkGameSet::nMusic, 0},
    {"RejectKanPaiAsk", &PeMkGameSet::nRejectKanPaiAsk, 0},
    {"ScoreType", &PeMkGameSet::nScoreType, 0},
    {"HaveRemindBtn", &PeMkGameSet::nHaveRemindBtn, 0},
    {"FlashClickTip", &PeMkGameSet::nFlashClickTip, 1},
    {"FanYan", &PeMkGameSet::nFanYan, 1},
};

}  // namespace

void PeMkGameSet::Load(const std::string& iniPath) {
  for (const SettingKey& k : kKeys) this->*k.member = port::GetProfileInt(kSection, k.key, k.fallback, iniPath);
}

bool PeMkGameSet::Save(const std::string& iniPath) const {
  bool written = true;
  // The write stands left of && so that it still runs for the remaining keys after one has failed.
  for (const SettingKey& k : kKeys)
    written = port::WriteProfileString(kSection, k.key, std::to_string(this->*k.member).c_str(), iniPath) && written;
  return written;
}
