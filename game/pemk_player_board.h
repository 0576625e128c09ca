// CPeMkPlayerBoard: the game's board of one seat over the card table's
// board. What the game adds: the partner and mark icons, the refresh from
// the table data and the speech bubble.
#pragma once

#include <cstdint>
#include <string>

#include "cardtable/player_board.h"

class CPeMkPlayerBoard : public CPlayerBoard {
 public:
  explicit CPeMkPlayerBoard(PlayerBoardHost& host) : CPlayerBoard(host) {}
  ~CPeMkPlayerBoard() override = default;

  // ---- marks of the round ----
  virtual void SetPartner(std::int32_t) {}
  virtual void ShowMarkIcon(std::int32_t) {}
  // The board's state from the table data of its chair.
  virtual void RefreshFromTableData() {}

  // ---- speech bubble ----
  virtual void ShowChatBubble(std::string) {}
  virtual void PlaceChatBubble() {}
};
