// CPeMkPlayerBoard: the game's board of one seat over the card table's
// board. It draws the board image with portrait and name (the banker's side
// on the banker-side frames), counts the points the player wins in the
// round, pulses the banker and mark icons in, shows auto-play, offline or
// the rank badge, stands the ready animation and the large figure beside
// the board, places the turn clock by the phase and rebuilds all of it from
// the table data; and the speech bubble.
//
// The board reaches the game through its host, the game's table view: the
// table data, the own chair, the onlooker and replay flags.
//
// Sections: construction / parts / player / drawing and placing /
// indicators / points / table data / events / speech bubble.
#pragma once

#include <cstdint>
#include <string>

#include "cardtable/player_board.h"
#include "game/chat_bubble.h"

class CPeMkTableView;
struct TableData;

// The score digits' count effect ended.
constexpr EventType BOARD_EV_SCORE_COUNTED = 80000004;

class CPeMkPlayerBoard : public CPlayerBoard {
 public:
  // The count of the points: one step every 100 ms.
  static constexpr std::uint32_t kCountInterval = 100;
  // Chair flags of the table data: away (8, 32) and auto-play (16).
  static constexpr std::uint32_t kChairAway = 8;
  static constexpr std::uint32_t kChairAutoPlay = 16;
  static constexpr std::uint32_t kChairAway2 = 32;

  // ---- construction ----
  explicit CPeMkPlayerBoard(PlayerBoardHost& host) : CPlayerBoard(host) {}
  ~CPeMkPlayerBoard() override = default;

  // ---- parts ----
  // The card table's parts with the icons moved in from the board's ends,
  // the figure below the boards, the mark icon and the score digits.
  void CreateParts(std::int32_t seat) override;

  // ---- player ----
  // Nothing for chair -1; the score digits back at 0 and hidden.
  void SetPlayer(std::int32_t chair) override;
  void Reset() override;
  void ClearForRound() override;
  virtual void OnClearForRound(std::int32_t) {}

  // ---- drawing and placing ----
  void Redraw() override;
  void PlaceStateAnimation() override;
  // Beside the seat's board; for the own seat left of the phase's buttons.
  BoardPoint GetClockPosition(std::int32_t mode) const override;
  // Draws and shows the figure; nothing without a player, a character, the
  // game frame or the canvas.
  void ShowFigure() override;

  // ---- indicators ----
  void ShowBanker(std::int32_t on) override;
  void ShowAutoPlay(std::int32_t on) override;
  void ShowOffline(std::int32_t on) override;
  // The game shows no remaining-card number: the side rows show their
  // cards, and the number stays hidden whatever the view asks.
  void SetCardsLeft(std::int32_t count) override;
  void ShowCardsLeftAt(std::int32_t x, std::int32_t y) override;
  virtual void SetPartner(std::int32_t flag);
  virtual void ShowMarkIcon(std::int32_t on);

  // ---- points ----
  // Counts the digits from the value shown to that value plus the points
  // (at once in a replay); nothing for 0 points.
  void AddScore(std::int32_t points) override;
  // Digits shown for a chair with points, beside the name on the turned board.
  virtual void LayoutScore();

  // ---- table data ----
  // Mark, banker or partner, offline or auto-play and the points of the
  // board's chair, from the game data's table record.
  virtual void RefreshFromTableData();

  // ---- events ----
  std::uint32_t OnEvent(const EventRecord& record) override;

  std::int32_t m_bPartner = 0;
  ImageNumber* m_pScoreNumber = nullptr;
  SpriteObject* m_pMarkIcon = nullptr;

  // ---- speech bubble ----
  virtual void ShowChatBubble(std::string text);
  virtual void PlaceChatBubble();
  // The bubble's wait ran out (its board event): the bubble hides.
  virtual void OnBubbleTimeout();

 private:
  void SwitchIcon(SpriteObject* icon, const char* imageName, std::int32_t on);
  // The game's view that made the board; none when another host made it.
  CPeMkTableView* View() const;
  // The game data's table record; none without it.
  const TableData* Table() const;
  // The chair's points of the round in the table data (0 without it).
  std::int32_t ChairPoints() const;
  // Hides the remaining-card number the card table made.
  void HideCardsLeft();

  // ---- speech bubble: its parts (pemk_player_board_bubble.cpp) ----
 public:
  // The bubble of the board, made with its canvases on first use; null
  // before the board is in the scene.
  CChatBubble* GetChatBubble();
  // The bubble when it has been made; never makes it.
  CChatBubble* FindChatBubble() const;

 private:
  // The scene object that holds the bubble, hears its time-out and answers
  // its questions from the board (made by the board, destroyed with it).
  class BubbleHolder;
  ObjectId m_idBubbleHolder = 0;
};
