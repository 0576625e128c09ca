// CPeMkTableHost: the card layer's questions answered by the game's
// application, with the game data the game keeps.
#pragma once

#include "cardtable/card_table_host.h"
#include "game/pemk_app.h"

class CPeMkTableHost : public CAppTableHost {
 public:
  explicit CPeMkTableHost(CPeMkApp& app) : CAppTableHost(app), game_(app) {}
  CGameDataBase* GetGameData() override { return game_.GetGameData(); }
  // The table's game options word, kept from the game-begin notice.
  std::uint32_t GetRuleWord() const override { return game_.GetGameOptions(); }

 private:
  CPeMkApp& game_;
};
