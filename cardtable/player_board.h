// CPlayerBoard: the nameplate of one seat at the card table: the board
// image with portrait and name at the table edge, the seat's indicators
// (banker, auto-play, offline, rank badge, the state animation, the
// remaining-card number) and the player's large figure beside it; it can
// fly a combination's animation across the seat. The game derives its own
// board and replaces drawing, placement and most indicators; this class
// keeps the state animation, the figure, the mouse-over and the generic
// defaults.
//
// The board reaches the table through a PlayerBoardHost: the table's
// screen rectangle and chair count, the seated players, their match
// entries and the game frame.
//
// Sections: construction / parts / player / drawing and placing /
// state animation / indicators / remaining cards / flights / figure /
// events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cardtable/card_names.h"
#include "engine/widgets/content_widget.h"
#include "port/rect.h"

class CanvasObject;
class ImageNumber;
class SpriteObject;

struct BoardPlayer {
  std::string name;        // GBK
  std::int32_t character = 0;  // 0 or 1: no figure
  std::int32_t userId = 0;
};

struct BoardPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

// A chair's match entry as the board shows it.
struct BoardMatch {
  std::int32_t badge = -1;   // rank badge: frame of "bit_Duan"; -1 none
  std::int32_t value = 0;    // the entry's value and the match's maximum,
  std::int32_t maximum = 0;  // handed to UpdateMatchValue
  std::int32_t score = 0;    // match points, drawn on the board in a match
};

// Where a flying animation starts and lands (screen pixels).
struct BoardPath {
  BoardPoint from;
  BoardPoint to;
  friend bool operator==(const BoardPath&, const BoardPath&) = default;
};

class PlayerBoardHost {
 public:
  virtual ~PlayerBoardHost() = default;
  virtual port::Rect GetTableRect() const = 0;
  virtual std::int32_t GetChairCount() const = 0;
  // False when the chair holds no player.
  virtual bool GetPlayer(std::int32_t chair, BoardPlayer& out) const = 0;
  // The image of a character: type 1 the portrait, type 3 the large figure.
  virtual std::string GetCharacterImage(std::int32_t character, std::int32_t type) const = 0;
  // The game frame that hears the board's presses (0: none).
  virtual ObjectId GetGameFrameId() const = 0;
  virtual bool IsMatch() const = 0;
  // In a match, the chair's filled entry; false otherwise.
  virtual bool GetMatchEntry(std::int32_t, BoardMatch&) const { return false; }
};

class CPlayerBoard : public ContentWidget {
 public:
  static constexpr std::int32_t kFigureWidth = 135;
  static constexpr std::int32_t kFigureHeight = 270;
  // Bytes a shortened name takes with its terminating zero.
  static constexpr std::size_t kShortNameBytes = 11;
  // A flight's speed in pixels per effect tick: its start, gain and top.
  static constexpr double kFlightSpeed = 6;
  static constexpr double kFlightGain = 1;
  static constexpr double kFlightTopSpeed = 30;

  explicit CPlayerBoard(PlayerBoardHost& host) : host_(host) {}
  ~CPlayerBoard() override;

  // ---- parts ----
  virtual PlayerBoardHost& GetApp() const { return host_; }
  virtual void CreateParts(std::int32_t seat);

  // ---- player ----
  virtual void SetPlayer(std::int32_t chair);
  virtual void Reset();
  virtual void ClearForRound();

  // ---- drawing and placing ----
  virtual void Redraw();
  virtual void Place();
  virtual void PlaceStateAnimation();
  virtual void SetCurrentTurn(std::int32_t flag);

  // ---- state animation ----
  virtual void ShowReady();
  virtual void HideReady();
  virtual void ShowStateAnimation(const char* imageName);
  virtual void HideStateAnimation();
  virtual BoardPoint GetClockPosition(std::int32_t mode) const;
  virtual void AddScore(std::int32_t) {}
  // Copies the name shortened for display into out (kShortNameBytes at
  // least): whole below 10 bytes, else its first 8 bytes (7 when the 8th
  // would split a two-byte character) and "..".
  virtual void ShortenName(const char* source, char* out) const;
  virtual void UpdateMatchValue(std::int32_t value, std::int32_t maximum);

  // ---- indicators ----
  virtual void ShowBanker(std::int32_t on);
  virtual void ShowAutoPlay(std::int32_t on);
  virtual void ShowOffline(std::int32_t on);
  virtual std::int32_t IsOffline() const { return m_bOffline; }
  virtual void HideAutoPlay();
  virtual void SetSeat(std::int32_t seat) { m_nSeat = seat; }

  // ---- remaining cards ----
  // Shows the number of cards the player holds; below 0 hides it.
  virtual void SetCardsLeft(std::int32_t count);
  // Moves the number's centre to the screen point and shows it.
  virtual void ShowCardsLeftAt(std::int32_t x, std::int32_t y);

  // ---- flights ----
  // Flies the named animation along the path, frames turning, and hides it
  // where it lands. One flight at a time: a new one replaces it.
  virtual void PlayFlyingAnimation(const char* imageName, const BoardPath& path);
  // "ani_510K" flies the 510K path, any other the tractor path.
  virtual void PlayComboAnimation(const char* imageName);
  // Across the table in front of the seat, from its left to its right as
  // the seat sees it.
  virtual BoardPath GetTractorPath() const;
  // From the seat's edge of the table to the table's centre.
  virtual BoardPath Get510KPath() const;

  // ---- figure ----
  virtual void ShowFigure() { DrawFigure(); }
  virtual void HideFigure();
  virtual std::int32_t IsFigureShown() const;
  virtual void RefreshPlayer(std::int32_t redraw, std::int32_t figure);
  virtual void DrawFigure();
  virtual void PlaceFigure();
  // The board image's nominal size.
  virtual std::int32_t GetBoardWidth() const { return 121; }
  virtual std::int32_t GetBoardHeight() const { return 29; }

  // ---- events ----
  std::uint32_t OnEvent(const EventRecord& record) override;

  std::int32_t m_bCurrentTurn = 0;
  std::int32_t m_nChair = -1;
  std::int32_t m_nSeat = -1;
  std::int32_t m_nNameRight = 0;
  CanvasObject* m_pBoardCanvas = nullptr;
  SpriteObject* m_pBankerSprite = nullptr;
  SpriteObject* m_pStatusSprite = nullptr;
  SpriteObject* m_pStateAnim = nullptr;
  SpriteObject* m_pFlySprite = nullptr;
  ImageNumber* m_pCardsLeft = nullptr;
  std::int32_t m_bOffline = 0;
  std::int32_t m_bHover = 0;
  std::int32_t m_bBanker = 0;
  CanvasObject* m_pFigureCanvas = nullptr;

 protected:
  // The sprite takes frame 0 of the image, is shown and pulses.
  void ShowPulsing(SpriteObject* sprite, const char* imageName);
  void HideIcon(SpriteObject* sprite);
  // The board's side of the table: turned right-hand seats show the figure mirrored.
  bool IsRightHandSeat() const;
  // The slot's top-most sprite (z 10000) showing frame 0 of the image: made
  // on first use, else given the image and its size. None when it cannot
  // be made.
  SpriteObject* TopSprite(SpriteObject*& slot, const char* imageName);
  // The hide-everything reset the destructor and Reset share.
  void ClearBoard();
  // The status sprite shows the chair's rank badge, or hides without one.
  void ShowRankBadge();
  // The seat as placed: seat 2 of three chairs is the right-hand seat.
  std::int32_t PlacedSeat() const;

 private:
  PlayerBoardHost& host_;
};
