// CMatchListBar: the tournament list of the side panel in match mode
// ("MatchListBar"). From top to bottom: the match name, a progress line
// (before the start the number of players signed up, afterwards the game
// being played and the time since the start, ticking every second), the
// own figure with the own rank (counting to a new value), a division badge
// and the players remaining, and the scrolling ranking (CMatchPlayerList).
//
// Sections: building and layout / ranking / header lines / clock / events.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"
#include "panels/match_ranking.h"

#include <string>

class CanvasObject;
class CListHost;
class CMatchPlayerList;
class ImageNumber;
class SpriteObject;

class CMatchListBar : public ContentWidget {
 public:
  // The clock's tick, from the bar's own event effect.
  static constexpr EventType kClockTick = 80000001;
  // The side panel answers it with the details of the user in param1.
  static constexpr EventType kAskUserDetail = 19840401;
  static constexpr std::uint32_t kTickInterval = 1000;

  // The host is read while the bar is built: give it before registering.
  explicit CMatchListBar(CListHost* host) : host_(host) {}
  ~CMatchListBar() override = default;

  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- building and layout ----
  virtual void LayoutChildren();
  virtual void PlaceRankNumbers();

  // ---- ranking ----
  // Rebuilds the rows from the host's ranking and counts the numbers.
  virtual void RefreshRanking();

  // ---- header lines ----
  virtual void ShowMatchName();
  virtual void ShowOwnFigure();
  virtual void ShowProgress();
  virtual void ShowSignUpCount(std::int32_t count);

  // ---- clock ----
  virtual void StartClock();
  virtual void StopClock();
  virtual void ResumeClock();

  CMatchPlayerList* GetPlayerList() const;
  ImageNumber* GetRankNumber() const;
  ImageNumber* GetRestNumber() const;
  SpriteObject* GetBadge() const;
  CanvasObject* GetFigureCanvas() const;
  CanvasObject* GetNameCanvas() const;
  CanvasObject* GetProgressCanvas() const;
  std::uint32_t GetElapsed() const { return elapsed_; }
  std::uint64_t GetTickKey() const { return tickKey_; }

 private:
  MatchRankView Ranking() const;
  // Cancels a running tick, then starts one.
  void StartTick();
  // Counts the number from its shown value towards the target by a fifth.
  static void CountTo(ImageNumber& number, std::int32_t target);

  CListHost* host_;
  ObjectId listId_ = 0;
  ObjectId rankId_ = 0;
  ObjectId restId_ = 0;
  ObjectId badgeId_ = 0;
  ObjectId figureId_ = 0;
  ObjectId nameId_ = 0;
  ObjectId progressId_ = 0;
  std::uint64_t tickKey_ = 0;
  std::uint32_t elapsed_ = 0;
};

// The progress line after `elapsed` seconds of the match; with the own match
// player record it names the game being played.
std::string MatchProgressLine(std::uint32_t elapsed, const MatchPlayerRecord* own);
// The size unit of the match name on a canvas `width` pixels wide: 16, or
// less when the name would not fit; 0 (nothing drawn) for an empty name or a
// canvas with no room.
std::int32_t MatchNameUnit(std::int32_t width, std::size_t length);
