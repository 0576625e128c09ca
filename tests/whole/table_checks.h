// What the table's screen must show at each stage of a round, checked by
// region with the skin's own pictures and colours, so that a blank or wrong
// screen fails. Each check answers an empty text when the screen passes,
// else what is missing.
//
// The window's table is its left part (the side panel on the right, found
// where the table's pattern ends); the own seat is at the bottom, the
// next chairs left, top and right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/whole/screen_image.h"

namespace skin {
class Bitmap;
}

namespace whole {

// A frame of a named skin picture as the skin builder draws it (buttons,
// panels, patterns and digits); an empty bitmap when the skin has none.
skin::Bitmap SkinPicture(const std::string& gbkName, int frame = 0);
// Every frame of a named skin picture (none when the skin has no such picture).
std::vector<skin::Bitmap> SkinFrames(const std::string& gbkName);
// The failures of several checks in one text, "; " between them ("" when
// all passed).
std::string Joined(const std::vector<std::string>& failures);

class TableChecks {
 public:
  explicit TableChecks(const ScreenRect& window);

  // The table cloth's pattern over the table; the table's right edge is
  // taken from it for the later checks.
  std::string Table(const ScreenImage& screen);
  // The start button, found by its skin picture: where to click.
  std::string StartButton(const ScreenImage& screen, int& x, int& y) const;
  // Faces with red and black marks in the own hand, backs at the others
  // (or, for a robot that showed its whole hand, its show before it).
  std::string Dealt(const ScreenImage& screen) const;
  // A round as one who comes into it sees it: the hands (the own seat's
  // faces up, or for an onlooker of a hand it may not see, backs), at
  // least one throw of the trick in play before another seat, the turn's
  // clock and the base score's panel.
  std::string RunningRound(const ScreenImage& screen, bool ownFacesUp) const;
  // A robot's show before its seat (seat 1..3), as another player sees
  // it: the jokers face up, the suit cards face down.
  std::string ShownAt(const ScreenImage& screen, int seat) const;
  // The deal with a robot's show before its seat.
  std::string DealtWithShow(const ScreenImage& screen, int seat) const;
  // Four throws round the centre.
  std::string Trick(const ScreenImage& screen) const;
  // The continue box with its text, each player's amount and the win/lose
  // icon: where its continue button is. With lastOfSeries, the box after a
  // series' last game instead: where its OK button is.
  std::string Result(const ScreenImage& screen, int& x, int& y, bool lastOfSeries = false) const;
  // The message box over the table: where its confirm button is.
  std::string MessageBox(const ScreenImage& screen, int& x, int& y) const;
  // A popup menu opened at (x, y) with at least `items` items of the
  // plate's colour (a disabled item's differs): that plate (the tallest band
  // of its colour round the point, as wide as most of its rows show).
  static constexpr std::uint32_t kMenuColour = 0xF0F0F0;
  static constexpr int kMenuItemHeight = 30;
  std::string PopupMenu(const ScreenImage& screen, int x, int y, int items, ScreenRect& menu) const;
  // The seconds of a message box's countdown, in black right of its Cancel
  // button, for the box whose confirm button is at (x, y).
  std::string Countdown(const ScreenImage& screen, int x, int y) const;

  // A named skin picture anywhere in the window (a side-panel button, a
  // dialog's part): where its centre is.
  std::string PictureInWindow(const ScreenImage& screen, const char* gbkName, int& x, int& y) const {
    return Picture(screen, gbkName, window_, x, y);
  }

  // The table's part of the window.
  ScreenRect table() const { return table_; }

 private:
  // Share of card-face pixels (white) and of red and black ink in a region;
  // with bothInks false, ink of either colour will do (a joker's face).
  std::string Faces(const ScreenImage& screen, const ScreenRect& region, const char* what,
                    bool bothInks = true) const;
  std::string Backs(const ScreenImage& screen, const ScreenRect& region, const char* what) const;
  std::string OtherHands(const ScreenImage& screen) const;
  std::string Picture(const ScreenImage& screen, const char* name, const ScreenRect& region, int& x, int& y) const;
  double PatternShare(const ScreenImage& screen, const ScreenRect& region) const;

  ScreenRect window_, table_;
  std::uint32_t pattern_, patternLine_, back_, red_, black_, face_;
};

}  // namespace whole
