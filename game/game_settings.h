// The game's seven per-machine settings, section "GAMESET" of the client's
// ini: read once at start-up, written back whole at exit. A missing key
// takes its default; a value that is not a number reads as 0; every key is
// written each time, changed or not, and other keys of the file stay.
#pragma once

#include <cstdint>
#include <string>

struct PeMkGameSet {
  std::int32_t nSoundEffect = 0;     // 1: effects audible
  std::int32_t nMusic = 0;           // 1: background music plays
  std::int32_t nRejectKanPaiAsk = 0; // 1: others' asks to see the hand are ignored
  std::int32_t nScoreType = 0;       // score display choice
  std::int32_t nHaveRemindBtn = 0;   // kept in the file only
  std::int32_t nFlashClickTip = 0;   // click-tip flag
  std::int32_t nFanYan = 0;          // 1: throws are also spoken

  // Reads every key from the ini (defaults 0, 0, 0, 0, 0, 1, 1).
  void Load(const std::string& iniPath);
  // Writes every key; false when the file could not be written.
  bool Save(const std::string& iniPath) const;
};
