// The skin's pictures, drawn from shapes and text: card faces and backs,
// card corners, digit strips, buttons, panels, animations, chat faces and
// player figures. Every drawing depends only on its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/skin_builder/raster.h"

namespace skin {

// Card frames: frame = card id mod 54; 0..51 are suit (frame / 13: diamonds,
// clubs, hearts, spades) and rank (frame % 13: two .. ace), 52 the small and
// 53 the big joker.
constexpr int kCardFrames = 54;
constexpr Rgba kRedInk = MakeRgb(0xC8141E);
constexpr Rgba kBlackInk = MakeRgb(0x141414);

// The rank label of a frame ("2".."10", "J", "Q", "K", "A"; "JOKER" for both jokers).
std::string RankLabel(int frame);
// The label of a level, which counts the ranks from 1 ('2') to 13 ('A');
// none for a number that is no level.
std::string LevelLabel(int level);
// A strip of level digits: frame n shows the label of level n, frame 0 nothing.
std::vector<Bitmap> LevelStrip(int height, Rgba ink, int frames);
Bitmap CardFace(int width, int height, int frame);
Bitmap CardBack(int width, int height);
// One corner picture of a card (rank over suit) on a small white tile.
Bitmap CardCorner(int frame);
// The mark laid on a marked card.
Bitmap CardMark();

// The frames 0..9 of a digit strip (frame d shows d); `extra` adds frames
// after them with further glyphs ("+", "-", ":").
std::vector<Bitmap> DigitStrip(int width, int height, Rgba ink, const std::string& extra = "");
// One glyph image (a unit word, a "+" sign) of the given height.
Bitmap Glyph(const std::string& gbk, int height, Rgba ink);

// A button's four frames: normal, hover, pressed, disabled, with the caption.
std::vector<Bitmap> ButtonFrames(int width, int height, const std::string& caption, Rgba face);
// A suit button's four frames: the suit's mark (0..3: diamonds, clubs,
// hearts, spades) in its ink on the button, greyed on the disabled frame.
std::vector<Bitmap> SuitButtonFrames(int width, int height, int suit, Rgba face);
// A panel: a rounded, framed plate with an optional caption in the middle;
// several frames differ in shade (state frames such as a board's); a
// caption of parts separated by '|' gives each frame its own part.
std::vector<Bitmap> Panel(int width, int height, const std::string& caption, Rgba face, int frames = 1);
// A tile of a repeating pattern (table cloth, bar pattern).
Bitmap Pattern(int width, int height, Rgba base, Rgba line);
// An animation: a ring of dots turning around a caption, frame by frame.
std::vector<Bitmap> Spinner(int width, int height, const std::string& caption, Rgba ink, int frames);
// A chat face: a round face whose mouth and eyes move over the frames; the
// look (colour, brows, mouth) follows from the index.
std::vector<Bitmap> ChatFace(int size, int index, int frames);
// A player figure of the platform's character folder, in a variant by id.
Bitmap Figure(int width, int height, int id);

// The pictures drawn in the contact sheet's row order, joined left to right.
Bitmap JoinFrames(const std::vector<Bitmap>& frames, int gap, Rgba background);

}  // namespace skin
