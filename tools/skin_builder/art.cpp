/*
 * Paints the skin's pictures onto fresh bitmaps from back to front: a later fill or text covers
 * the earlier ones, so the order of the drawing calls is part of the result. Card measures derive
 * from width and height, with lower limits for small cards. Buttons and panels share one rimmed
 * plate shaded from a single face colour, and step the text height down until a caption fits.
 * Where several frames are returned, the frame number carries a meaning (digit, level, button
 * state, animation step), and the frames of one result have the same size.
 */
#include "tools/skin_builder/art.h"

#include <algorithm>
#include <cmath>

namespace skin {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Below 1, f scales the channels towards black; from 1 up, the part above 1 is the share of the
// way to white, so 1 leaves the colour alone. For a channel of 100, 0.55 gives 55 and 1.25 gives
// 100 + 155 * 0.25, rounded to 139. Alpha is kept.
Rgba Shade(Rgba c, double f) {
  auto s = [f](std::uint8_t v) {
    // The clamp must come before the narrowing cast, which would wrap: a factor above 2 overshoots
    // 255.
    return static_cast<std::uint8_t>(std::clamp(std::lround(f >= 1 ? v + (255 - v) * (f - 1) : v * f), 0L, 255L));
  };
  return Rgba{s(c.r), s(c.g), s(c.b), c.a};
}

Rgba SuitInk(int suit) { return suit == 0 || suit == 2 ? kRedInk : kBlackInk; }

// A plate with a darker rim; radius in pixels.
void Plate(Bitmap& b, Rgba face, double radius, double rim = 1.0) {
  const double w = b.Width(), h = b.Height();
  // The darker shade covers the whole plate first; the face, inset by rim, leaves its edge
  // visible.
  b.Fill(RoundRect(0, 0, w, h, radius), Shade(face, 0.55));
  // The radius shrinks with the inset so the two corners stay parallel. A panel 2 pixels high has
  // radius 0.5, and 0.5 - 1 would be negative without the lower bound.
  b.Fill(RoundRect(rim, rim, w - rim, h - rim, std::max(radius - rim, 0.0)), face);
}

// The largest text height (at most max) that fits the caption into width.
int FitHeight(const std::string& caption, int width, int max) {
  // The search stops at 8 even when the caption is still too wide, and a max of 8 or less comes
  // back unchanged.
  int h = max;
  while (h > 8 && Bitmap::TextWidth(caption, h) > width) --h;
  return h;
}

// Frame i's part of a GBK caption of parts separated by '|' (the whole
// caption when it has none; none past the last part). A trail byte that
// reads as '|' does not separate.
std::string FrameCaption(const std::string& caption, int i) {
  // Starting with one empty part makes a caption without a separator end with exactly one part,
  // which is tested below.
  std::vector<std::string> parts(1);
  for (std::size_t at = 0; at < caption.size(); ++at) {
    const unsigned char byte = static_cast<unsigned char>(caption[at]);
    if (byte == '|') {
      parts.emplace_back();
    } else {
      parts.back() += caption[at];
      // A byte from 0x81 up leads a two-byte GBK character, whose trail byte may equal '|'.
      // Copying the trail here keeps it from being tested as a separator; the bound covers a lead
      // byte at the very end.
      if (byte >= 0x81 && at + 1 < caption.size()) parts.back() += caption[++at];
    }
  }
  // An undivided caption repeats on each frame. With "a|b", frame 0 gets "a", frame 1 "b" and
  // frame 2 an empty string.
  if (parts.size() == 1) return caption;
  return i < static_cast<int>(parts.size()) ? parts[static_cast<std::size_t>(i)] : "";
}

}  // namespace

// ---- Cards -------------------------------------------------------------------

std::string RankLabel(int frame) {
  static const char* const kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  // The frame must not be negative. Frame 35 is 2 * 13 + 9, so it gives "J", the tenth rank.
  return frame >= 52 ? "JOKER" : kRanks[frame % 13];
}

std::string LevelLabel(int level) { return level >= 1 && level <= 13 ? RankLabel(level - 1) : ""; }

// Measures scale with the card but have floors: at 50x68, height / 5 is 13 and the text height
// becomes 14, while 71x96 gives 19.
Bitmap CardFace(int width, int height, int frame) {
  Bitmap b(width, height);
  const double radius = std::max(3.0, width / 12.0);
  // Grey over the full card, then white inset by one pixel, leaves a one-pixel outline.
  b.Fill(RoundRect(0, 0, width, height, radius), MakeRgb(0x7A7A7A));
  b.Fill(RoundRect(1, 1, width - 1, height - 1, radius - 1), MakeRgb(0xFFFFFF));
  const int textHeight = std::max(14, height / 5);
  const int margin = std::max(2, width / 20);
  if (frame >= 52) {
    // Jokers: the word down the corner and a star, black for the small one,
    // red for the big one, which also gets a gold crown band.
    const bool big = frame == 53;
    const Rgba ink = big ? kRedInk : kBlackInk;
    const int letter = std::max(9, height / 9);
    const std::string word = "JOKER";
    for (std::size_t i = 0; i < word.size(); ++i)
      b.Text(word.substr(i, 1), margin + 1, margin + static_cast<int>(i) * letter, letter, ink, Align::Left, true);
    const double cx = width * 0.58, cy = height * 0.55, r = std::min(width, height) * 0.3;
    std::vector<Point> star;
    for (int i = 0; i < 10; ++i) {
      // Ten points, 36 degrees apart, alternate between the full radius and 0.45 of it, which
      // makes five tips. The start at -pi / 2 points the first tip upwards, since y grows
      // downwards.
      const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45 : r;
      star.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    if (big) b.Fill(Rect(width * 0.3, height * 0.12, width - margin - 1, height * 0.2), MakeRgb(0xE0A800));
    b.Fill(Polygon(star), big ? MakeRgb(0xE0A800) : MakeRgb(0x8C8C8C));
    b.Fill(Ellipse(cx, cy, r * 0.22, r * 0.22), ink);
    // Jokers must leave here: 52 / 13 is 4, which is no suit.
    return b;
  }
  const int suit = frame / 13, rank = frame % 13;
  const Rgba ink = SuitInk(suit);
  const std::string label = RankLabel(frame);
  // "10" is drawn a little narrower so that it stays inside the corner.
  const int labelHeight = label.size() > 1 ? textHeight * 9 / 10 : textHeight;
  b.Text(label, margin, margin, labelHeight, ink, Align::Left, true);
  const double pip = std::max(8.0, textHeight * 0.7);
  const double pipX = margin + textHeight / 4.0 + 0.5;
  b.Fill(SuitMark(suit, pipX + 1, margin + labelHeight + pip / 2 + 1, pip), ink);
  // The centre: one large mark; court cards frame their letter.
  const double cx = width * 0.58, cy = height * 0.58;
  // Ranks 9 to 11 are J, Q and K. The tinted frame is the suit ink moved 85 percent towards white,
  // so it follows the suit's colour.
  if (rank >= 9 && rank <= 11) {
    b.Fill(RoundRect(width * 0.3, height * 0.3, width - margin - 1, height - margin - 1, 3), Shade(ink, 1.85));
    b.Text(label, static_cast<int>(cx), static_cast<int>(height * 0.36), height / 3, ink, Align::Center, true);
  } else {
    // The ace, rank 12, gets a mark 1.2 times as large: about 47 instead of 39 pixels on a 71x96
    // card.
    const double size = std::min(width * 0.55, height * 0.45) * (rank == 12 ? 1.2 : 1.0);
    b.Fill(SuitMark(suit, cx, cy, size), ink);
  }
  return b;
}

Bitmap CardBack(int width, int height) {
  Bitmap b(width, height);
  const double radius = std::max(3.0, width / 12.0);
  // Same outline and corner radius as CardFace, so both sides of a card have one silhouette.
  b.Fill(RoundRect(0, 0, width, height, radius), MakeRgb(0x7A7A7A));
  b.Fill(RoundRect(1, 1, width - 1, height - 1, radius - 1), MakeRgb(0xFFFFFF));
  const double inset = std::max(3.0, width / 14.0);
  b.Fill(RoundRect(inset, inset, width - inset, height - inset, radius / 2), MakeRgb(0x1F4F9A));
  // A lattice of diamonds over the blue field.
  const double step = std::max(6.0, width / 7.0);
  // Centres start half a step inside the field, and a diamond reaches 0.4 of a step, so neighbours
  // stay 0.2 of a step apart. The box handed to Fill extends a full step from the centre and so
  // contains the diamond.
  for (double y = inset + step / 2; y < height - inset; y += step)
    for (double x = inset + step / 2; x < width - inset; x += step)
      b.Fill(Minus(Polygon({{x, y - step * 0.4}, {x + step * 0.4, y}, {x, y + step * 0.4}, {x - step * 0.4, y}}),
                   Rect(0, 0, inset, height)),
             MakeRgb(0x6F9BE0), static_cast<int>(x - step), static_cast<int>(y - step), static_cast<int>(x + step),
             static_cast<int>(y + step));
  b.Fill(Ellipse(width / 2.0, height / 2.0, width * 0.18, width * 0.18), MakeRgb(0xF2C230));
  return b;
}

Bitmap CardCorner(int frame) {
  Bitmap b(24, 32);
  b.Fill(RoundRect(0, 0, 24, 32, 3), MakeRgb(0x7A7A7A));
  b.Fill(RoundRect(1, 1, 23, 31, 2), MakeRgb(0xFFFFFF));
  if (frame >= 52) {
    const Rgba ink = frame == 53 ? kRedInk : kBlackInk;
    // The two characters are stacked at 2 and 16, each 14 high, and end at 30 within the 32-pixel
    // tile.
    b.Text(frame == 53 ? "大" : "小", 12, 2, 14, ink, Align::Center, true);
    b.Text("王", 12, 16, 14, ink, Align::Center, true);
    return b;
  }
  const Rgba ink = SuitInk(frame / 13);
  const std::string label = RankLabel(frame);
  b.Text(label, 12, 1, label.size() > 1 ? 13 : 15, ink, Align::Center, true);
  b.Fill(SuitMark(frame / 13, 12, 23, 11), ink);
  return b;
}

Bitmap CardMark() {
  Bitmap b(14, 14);
  b.Fill(Ellipse(7, 7, 6.5, 6.5), MakeRgb(0xF08C00));
  b.Fill(Polygon({{3.5, 7.5}, {6, 10.5}, {11, 4}, {9.5, 3}, {6, 8}, {4.8, 6.3}}), MakeRgb(0xFFFFFF));
  return b;
}

// ---- Digits and glyphs ---------------------------------------------------------

std::vector<Bitmap> DigitStrip(int width, int height, Rgba ink, const std::string& extra) {
  std::vector<Bitmap> frames;
  // Digits come first so that the frame number equals the digit; the first extra glyph is frame
  // 10. The loop goes byte by byte, so extra must hold single-byte characters.
  const std::string glyphs = std::string("0123456789") + extra;
  for (char c : glyphs) {
    Bitmap b(width, height);
    // A soft outline first, so the digits read on any background.
    const Rgba halo = ink.r + ink.g + ink.b > 380 ? MakeRgb(0x202020, 200) : MakeRgb(0xFFFFFF, 200);
    // Four copies, one pixel left, right, up and down, form the outline; the glyph has to be drawn
    // after them. Ink 0xFFE040 sums to 543, above 380, and gets the dark halo; 0x203040 sums to
    // 144 and gets the white one.
    for (int d = -1; d <= 1; d += 2) {
      b.Text(std::string(1, c), width / 2 + d, 0, height, halo, Align::Center, true);
      b.Text(std::string(1, c), width / 2, d, height, halo, Align::Center, true);
    }
    b.Text(std::string(1, c), width / 2, 0, height, ink, Align::Center, true);
    frames.push_back(std::move(b));
  }
  return frames;
}

std::vector<Bitmap> LevelStrip(int height, Rgba ink, int count) {
  std::vector<Bitmap> frames;
  for (int level = 0; level < count; ++level) {
    Bitmap b(height * 5 / 4, height);
    const std::string label = LevelLabel(level);
    // Level 0 has an empty label, but its blank frame is still added, which keeps frame n equal to
    // level n.
    if (!label.empty()) b.Text(label, b.Width() / 2, 0, height, ink, Align::Center, true);
    frames.push_back(std::move(b));
  }
  return frames;
}

Bitmap Glyph(const std::string& gbk, int height, Rgba ink) {
  // Empty text would give width 0, which EncodeFrames refuses.
  Bitmap b(std::max(1, Bitmap::TextWidth(gbk, height)), height);
  b.Text(gbk, 0, 0, height, ink, Align::Left, true);
  return b;
}

// ---- Buttons, panels, patterns -------------------------------------------------

std::vector<Bitmap> ButtonFrames(int width, int height, const std::string& caption, Rgba face) {
  const double shades[] = {1.0, 1.25, 0.8, 1.0};
  std::vector<Bitmap> frames;
  // The height is fitted once, so the caption keeps its size in the four states.
  const int textHeight = caption.empty() ? 0 : FitHeight(caption, width - 6, std::min(height - 6, 18));
  for (int state = 0; state < 4; ++state) {
    Bitmap b(width, height);
    const Rgba base = state == 3 ? MakeRgb(0x9A9A9A) : Shade(face, shades[state]);
    Plate(b, base, std::min(width, height) / 4.0);
    // A light upper half gives each state its relief; the pressed one is inverted.
    const double top = state == 2 ? height / 2.0 : 1.0;
    b.Fill(RoundRect(2, top, width - 2, top + height / 2.0 - 1, 3), MakeRgb(0xFFFFFF, state == 2 ? 30 : 60));
    if (!caption.empty()) {
      const int shift = state == 2 ? 1 : 0;
      const Rgba ink = state == 3 ? MakeRgb(0xDADADA) : MakeRgb(0xFFFFFF);
      b.Text(caption, width / 2 + shift, (height - textHeight) / 2 + shift, textHeight, ink, Align::Center, true);
    }
    frames.push_back(std::move(b));
  }
  return frames;
}

std::vector<Bitmap> SuitButtonFrames(int width, int height, int suit, Rgba face) {
  std::vector<Bitmap> frames = ButtonFrames(width, height, "", face);
  const double size = std::min(width, height) * 0.6;
  for (int state = 0; state < static_cast<int>(frames.size()); ++state) {
    // Repeats the pressed shift of ButtonFrames' captions, so the mark moves with the button.
    const int shift = state == 2 ? 1 : 0;
    const Rgba ink = state == 3 ? MakeRgb(0xC4C4C4) : SuitInk(suit);
    frames[static_cast<std::size_t>(state)].Fill(SuitMark(suit, width / 2.0 + shift, height / 2.0 + shift, size), ink);
  }
  return frames;
}

std::vector<Bitmap> Panel(int width, int height, const std::string& caption, Rgba face, int count) {
  std::vector<Bitmap> frames;
  for (int i = 0; i < count; ++i) {
    Bitmap b(width, height);
    // Frame 0 has the plain face colour and each further frame goes 12 percent more towards white:
    // frame 5 is 60 percent there. The 24 caps the corner radius at 6.
    Plate(b, Shade(face, 1.0 + 0.12 * i), std::min({width, height, 24}) / 4.0);
    const std::string text = FrameCaption(caption, i);
    if (!text.empty() && height >= 10) {
      const int h = FitHeight(text, width - 4, std::min(height - 2, 22));
      b.Text(text, width / 2, (height - h) / 2, h, MakeRgb(0xFFFFFF), Align::Center, true);
    }
    frames.push_back(std::move(b));
  }
  return frames;
}

Bitmap Pattern(int width, int height, Rgba base, Rgba line) {
  Bitmap b(width, height, base);
  // Both diagonals repeat every 8 pixels, so a side that is a multiple of 8 joins its neighbour
  // without a break.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((x + y) % 8 == 0 || (x - y + 64) % 8 == 0) b.Blend(x, y, line, 0.35);
  return b;
}

std::vector<Bitmap> Spinner(int width, int height, const std::string& caption, Rgba ink, int count) {
  std::vector<Bitmap> frames;
  const double cx = width / 2.0, cy = height / 2.0, r = std::min(width, height) * 0.38;
  const int h = caption.empty() ? 0 : FitHeight(caption, width - 4, std::min(height / 3, 18));
  for (int f = 0; f < count; ++f) {
    Bitmap b(width, height);
    for (int i = 0; i < 8; ++i) {
      // Over count frames the ring turns through exactly one circle, so the last frame leads back
      // into the first.
      const double a = 2 * kPi * (i + f * 8.0 / count) / 8;
      // Dot f % 8 is the smallest, at half size, and sizes grow around the ring to the dot before
      // it: in frame 3, dot 3 is smallest and dot 2 largest. Adding 8 keeps the remainder from
      // going negative.
      const double dot = std::max(1.5, r * 0.16) * (0.5 + 0.5 * ((i + 8 - f % 8) % 8) / 7.0);
      b.Fill(Ellipse(cx + r * std::cos(a), cy + r * std::sin(a), dot, dot), Shade(ink, 0.6 + 0.06 * i));
    }
    if (h) b.Text(caption, width / 2, (height - h) / 2, h, ink, Align::Center, true);
    frames.push_back(std::move(b));
  }
  return frames;
}

std::vector<Bitmap> ChatFace(int size, int index, int count) {
  static const std::uint32_t kSkins[] = {0xFFD24A, 0xFFC23A, 0xF7B733, 0xFFDB70, 0xF9A03F, 0xFFE08A};
  std::vector<Bitmap> frames;
  const double c = size / 2.0, r = size * 0.45;
  const Rgba skinColour = MakeRgb(kSkins[index % 6]);
  // Index 5 gives colour 5, mouth 1 and brow 1. The three cycles together repeat after 12 indexes.
  const int mouth = index % 4, brow = (index / 4) % 3;
  for (int f = 0; f < count; ++f) {
    Bitmap b(size, size);
    const double bob = std::sin(2 * kPi * f / count) * size * 0.04;
    b.Fill(Ellipse(c, c + bob, r, r), Shade(skinColour, 0.7));
    b.Fill(Ellipse(c, c + bob, r - 1, r - 1), skinColour);
    // The last frame of the loop is the blink, with the eyes at 30 percent of their height.
    const double eyeY = c - r * 0.2 + bob, eyeOpen = f % count == count - 1 ? 0.3 : 1.0;
    for (int s = -1; s <= 1; s += 2) {
      b.Fill(Ellipse(c + s * r * 0.38, eyeY, r * 0.12, r * 0.16 * eyeOpen), kBlackInk);
      const double by = eyeY - r * 0.3;
      const double tilt = (brow - 1) * r * 0.1 * s;
      b.Fill(Polygon({{c + s * r * 0.2, by + tilt}, {c + s * r * 0.56, by - tilt}, {c + s * r * 0.56, by - tilt + 2},
                      {c + s * r * 0.2, by + tilt + 2}}),
             kBlackInk);
    }
    const double my = c + r * 0.4 + bob, open = 0.5 + 0.5 * std::abs(std::sin(kPi * f / count));
    // Cutting away the upper half of an ellipse leaves a smile (0), cutting the lower half a frown
    // (2). The round mouth (1) and the bar (default) change with open, which peaks in mid-loop.
    switch (mouth) {
      case 0: b.Fill(Minus(Ellipse(c, my - r * 0.1, r * 0.4, r * 0.3), Rect(0, 0, size, my - r * 0.1)), MakeRgb(0x8A1A1A)); break;
      case 1: b.Fill(Ellipse(c, my, r * 0.22, r * 0.22 * open), MakeRgb(0x8A1A1A)); break;
      case 2: b.Fill(Minus(Ellipse(c, my + r * 0.2, r * 0.35, r * 0.3), Rect(0, my + r * 0.2, size, size)), MakeRgb(0x8A1A1A)); break;
      default: b.Fill(Rect(c - r * 0.3, my - 1, c + r * 0.3, my + 1 + open), MakeRgb(0x8A1A1A)); break;
    }
    frames.push_back(std::move(b));
  }
  return frames;
}

Bitmap Figure(int width, int height, int id) {
  static const std::uint32_t kClothes[] = {0x2E6FD0, 0xC0392B, 0x27AE60, 0x8E44AD, 0xD35400, 0x16A085};
  Bitmap b(width, height);
  const double w = width, h = height;
  const Rgba cloth = MakeRgb(kClothes[id % 6]);
  const double headR = std::min(w * 0.22, h * 0.14);
  // Tall pictures put the head at 16 percent of the height to leave room for the body; squarer
  // ones use 34 percent.
  const double headY = h > w * 1.5 ? h * 0.16 : h * 0.34;
  b.Fill(Polygon({{w * 0.18, h}, {w * 0.25, headY + headR * 1.4}, {w * 0.75, headY + headR * 1.4}, {w * 0.82, h}}), cloth);
  b.Fill(Ellipse(w / 2, headY, headR, headR * 1.1), MakeRgb(0xF3C9A0));
  // The hair is a slightly wider ellipse cut off just above the head's centre, painted after the
  // face so that it covers the crown.
  b.Fill(Minus(Ellipse(w / 2, headY - headR * 0.25, headR * 1.05, headR * 0.95), Rect(0, headY - headR * 0.1, w, h)),
         MakeRgb(id % 2 ? 0x3B2314 : 0x111111));
  return b;
}

Bitmap JoinFrames(const std::vector<Bitmap>& frames, int gap, Rgba background) {
  // One gap precedes the first frame and one follows each: two 24-pixel frames with a gap of 4
  // need 60. An empty list gives a plain background gap wide and twice gap high.
  int width = gap, height = 0;
  for (const Bitmap& f : frames) {
    width += f.Width() + gap;
    height = std::max(height, f.Height());
  }
  Bitmap out(width, height + 2 * gap, background);
  int x = gap;
  for (const Bitmap& f : frames) {
    out.Draw(f, x, gap);
    x += f.Width() + gap;
  }
  return out;
}

}  // namespace skin
