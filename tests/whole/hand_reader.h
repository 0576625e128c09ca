// The own hand as its player sees it along the bottom of the table: where
// each card stands, whether it is raised above the row, the face it shows
// (read against the skin's own card pictures) and whether the mark lies on
// it. A card is found by its left border, which the card laid over it
// leaves in sight; its face by the strip of its corner that shows.
#pragma once

#include <string>
#include <vector>

#include "tests/whole/screen_image.h"
#include "tools/skin_builder/raster.h"

namespace whole {

struct SeenCard {
  int left = 0, top = 0;  // the card's top left corner on the screen
  int frame = -1;         // the face read (card id mod 54); -1 when none matched
  bool raised = false;    // stands above the row
  bool marked = false;    // the mark lies on its corner
};

struct SeenHand {
  int width = 0, height = 0;  // the card pictures' size
  int rowTop = 0;             // the top of the cards that are not raised
  std::vector<SeenCard> cards;  // left to right
  int strayMarks = 0;         // marks in the hand's part that lie on no card's corner

  std::vector<int> Frames() const;
  int RaisedCount() const;
  // The cards in order, e.g. "JOKER* 8H ^6C ..." (^ raised, * marked, ? unread).
  std::string Describe() const;
};

// The name of a card face ("2D" .. "AS", "joker", "JOKER").
std::string FaceName(int frame);

// Reads hands with the skin's card faces of the size it meets (drawn once).
class HandReader {
 public:
  // Reads the lowest row of cards in the region; false (with the reason)
  // when no such row is there.
  bool Read(const ScreenImage& screen, const ScreenRect& region, SeenHand& hand, std::string* why);

 private:
  // The faces of the skin's large cards of that width (empty for none).
  const std::vector<skin::Bitmap>& Faces(int width);

  int facesWidth_ = 0;
  std::vector<skin::Bitmap> faces_;
};

// Where the own hand lies: the lower part of the table.
ScreenRect HandArea(const ScreenRect& table);

// The same cards in the same places: a raise lifts a card straight up from
// its own slot, nothing else moves. Empty when so, else what moved.
std::string SameSlots(const SeenHand& before, const SeenHand& after);

}  // namespace whole
