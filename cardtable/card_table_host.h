// What the table view asks of the application and the game around it: the
// table's chairs and players, the own chair, the modes and rule word of the
// room, the trump, the game data and the large-layout flag. The card-game
// application answers it for the client (CAppTableHost); tests answer it
// with fixed values.
#pragma once

#include <cstdint>
#include <string>

#include "cardtable/player_board.h"

class CCardGameApp;
class CGameDataBase;

class CardTableHost {
 public:
  // One player against three: the rule bit that changes teams and phases.
  static constexpr std::uint32_t kRuleOneAgainstThree = 0x40000;

  virtual ~CardTableHost() = default;
  virtual std::int32_t GetChairCount() const = 0;
  // The own chair; an onlooker's is the chair he watches.
  virtual std::int32_t GetChairNO() const = 0;
  virtual bool IsLookOn() const = 0;
  // False when the chair holds no player.
  virtual bool GetPlayer(std::int32_t chair, BoardPlayer& out) const = 0;
  virtual std::string GetCharacterImage(std::int32_t character, std::int32_t type) const = 0;
  virtual ObjectId GetGameFrameId() const = 0;
  virtual bool IsMatch() const = 0;
  virtual bool IsReplayMode() const = 0;
  // The application's state flag: notices of the table wait while it is set.
  virtual bool IsStateFlagSet() const = 0;
  // Room configuration bit 0x2: the table waits for a partner alone.
  virtual bool HasRoomConfigBit1() const = 0;
  virtual bool IsRelaunched() const = 0;
  virtual std::uint32_t GetRuleWord() const = 0;
  virtual std::int32_t GetTrumpSuit() const = 0;
  virtual std::int32_t GetTrumpRank() const = 0;
  virtual void SetLargeLayout(std::int32_t on) = 0;
  // The game's copy of the table state; null before the game made it.
  virtual CGameDataBase* GetGameData() = 0;
  // Replay mode at start: opens the replay named on the command line.
  virtual void OpenCommandLineReplay() {}
};

// CardTableHost over the card-game application: chairs, the own chair, the
// onlooker flag, the players' names and figures, the modes, the trump and
// the large-layout flag come from the application. What the game adds later
// answers a default here, which the game's host replaces: no figure image
// (empty path), rule word 0, no game data, and no replay opened from the
// command line.
class CAppTableHost : public CardTableHost {
 public:
  explicit CAppTableHost(CCardGameApp& app) : app_(app) {}

  std::int32_t GetChairCount() const override;
  std::int32_t GetChairNO() const override;
  bool IsLookOn() const override;
  // The user on a taken chair: his name (GBK, without the second name), his
  // figure and id.
  bool GetPlayer(std::int32_t chair, BoardPlayer& out) const override;
  std::string GetCharacterImage(std::int32_t, std::int32_t) const override { return {}; }
  // The frame scene's id; 0 before the frame exists.
  ObjectId GetGameFrameId() const override;
  bool IsMatch() const override;
  bool IsReplayMode() const override;
  bool IsStateFlagSet() const override;
  bool HasRoomConfigBit1() const override;
  // The lobby's command line marks a start the program made itself.
  bool IsRelaunched() const override;
  std::uint32_t GetRuleWord() const override { return 0; }
  std::int32_t GetTrumpSuit() const override;
  std::int32_t GetTrumpRank() const override;
  void SetLargeLayout(std::int32_t on) override;
  CGameDataBase* GetGameData() override { return nullptr; }

  CCardGameApp& app() const { return app_; }

 private:
  CCardGameApp& app_;
};
