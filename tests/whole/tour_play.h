// A tour of the table as its player sees it, stage by stage, at the
// window's size: each stage waits (bounded) for what the stand-ins signal or
// the screen shows, saves a screenshot in the run folder and checks what the
// player must see there, by the pictures of the skin and the cards read off
// the screen (HandReader). A stage that fails ends the tour with the reason.
#pragma once

#include <vector>

#include "tests/whole/round_play.h"
#include "tests/whole/table_run.h"

namespace whole {

struct TourOptions {
  // The window is first restored and maximised again with the frame's own
  // button (it starts maximised over the work area).
  bool maximise = false;
};

// The banker's tour deal: the own chair holds the four jokers, a run of
// three heart pairs, a spade pair and single diamonds and clubs; no robot
// holds a joker, so none can show; the bottom holds four plain cards that
// the bury rule lets go.
std::vector<int> BankerTourDeal();
// Its own hand and its bottom (card ids).
std::vector<int> BankerTourHand();
std::vector<int> BankerTourBottom();

// The own chair shows trump by its suit button and so becomes the banker:
// the bottom face up and marked in its hand, re-sorted trump first, buried
// by hand; its lead raised by hand and lost to the clock; a follow raised
// for it; the level frames against the table's; the user menu's details;
// leaving mid-round refused twice, then confirmed, after which every
// process ends. The run plays the banker's tour deal.
PlayReport TourAsBanker(TableRun& run, const TourOptions& options);

// Two rounds in a room with score bidding: a bid by hand, auto-play to each
// result, the result box's next level and each round's level frames
// against the table's, and logs without a look-up of an empty resource
// name. The window is closed at the second result.
PlayReport TourBiddingRounds(TableRun& run, const TourOptions& options);

}  // namespace whole
