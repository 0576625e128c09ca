// What the skin's pictures must show on the screen at any window size: a
// box's frame closed all round, the advert bar's tabs with their labels,
// the history table's column titles readable over their band, the players'
// portraits on the boards and in the result box, and no remaining-card
// number beside the side rows (the game shows none). Each check answers an
// empty text when the screen passes, else what is wrong.
#pragma once

#include <string>

#include "tests/whole/screen_image.h"

namespace whole {

class SkinChecks {
 public:
  explicit SkinChecks(const ScreenRect& window) : window_(window) {}

  // The box drawn from the dialog template `templateName`: its top-left and
  // bottom-right corners found on the screen, and every edge between them
  // showing the template's edge colour all along.
  std::string BoxFrameClosed(const ScreenImage& screen, const char* templateName) const;
  // The advert tab and the history tab (`historyTab`: "btnScoreTab" or
  // "btnDepositTab") in the side panel, each with the ink of its label.
  std::string TabsLabelled(const ScreenImage& screen, const char* historyTab) const;
  // While the history tab is pushed: the history table's header band, and
  // the dark ink of "用户名" and of the total's title in their columns over
  // it (nothing to see while the advert tab is pushed).
  std::string HistoryHeader(const ScreenImage& screen, const char* historyTab) const;
  // At least `count` of the players' 32 x 32 portraits inside the region,
  // upright or turned a quarter either way (the side boards).
  std::string Portraits(const ScreenImage& screen, const ScreenRect& region, int count, const char* where) const;
  // No remaining-card number ("张" of its glyph) inside the region.
  std::string NoCardCounts(const ScreenImage& screen, const ScreenRect& region) const;

 private:
  // The side panel: the window's right part.
  ScreenRect Side() const { return {window_.left + window_.Width() / 2, window_.top, window_.right, window_.bottom}; }

  ScreenRect window_;
};

// The checks of each stage of the tour, joined (an empty text when all pass).
// At the idle table: the tabs' labels, the history header, a portrait on each board.
std::string SkinAtTable(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& table);
// A box the client asks with: its frame closed.
std::string SkinOfBox(const ScreenImage& screen, const ScreenRect& window);
// A running round: a portrait on each board, no remaining-card number.
std::string SkinInRound(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& table);
// The result box: a portrait on each player's row.
std::string SkinOfResult(const ScreenImage& screen, const ScreenRect& window, const ScreenRect& box);

}  // namespace whole
