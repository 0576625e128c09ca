// What the skin holds: one table of every named resource the client loads,
// each with its package and how it is made, and the eight packages in the
// order the client loads them. The names are the ones the client asks for;
// sizes, frame counts and looks are the skin's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skin {

enum class ItemKind {
  CardFaces,    // a 54-frame strip of card faces (w x h)
  CardBack,     // one card back (w x h)
  CardCorners,  // the 54 card corners
  CardMark,     // the mark of a marked card
  Digits,       // a strip 0..9 (h the digit height), then the glyphs of `caption`
  Levels,       // `frames` frames: frame n shows level n (1 '2' .. 13 'A'), frame 0 nothing
  Glyphs,       // one frame per GBK character of `caption`, h high
  Button,       // four state frames with `caption`
  SuitButton,   // four state frames with the mark of `suit`
  Panel,        // `frames` shaded plates with `caption`
  DialogFrame,  // a dialog template: the frame around a transparent hole, then the body
  Pattern,      // a repeating tile
  Fill,         // one plain colour edge to edge, for backgrounds laid side by side
  Animation,    // `frames` frames with `caption`
  ChatFace,     // a chat face of `frames` frames (w the size, h the face index)
  Effect,       // a short WAV effect
  Voice,        // an Ogg voice; caption the word, h 1 for the female voice
  Music,        // the MIDI piece
  Text,         // a text file: caption the content, ext its extension
};

struct SkinItem {
  std::string name;  // the resource name (GBK)
  ItemKind kind = ItemKind::Panel;
  int w = 0, h = 0, frames = 1;
  std::string caption;       // GBK
  std::uint32_t colour = 0;  // 0xRRGGBB
  std::string ext;           // file extension for Text items
  int suit = -1;             // SuitButton: 0 diamonds, 1 clubs, 2 hearts, 3 spades
};

struct SkinPackage {
  std::string file;  // the name under the skins folder, GBK ("frame.qmr")
  std::vector<SkinItem> items;
};

// One resource of one package.
struct SkinRow {
  std::string package;  // the package's file name
  SkinItem item;
};

// The table: every resource, the rule-made ones (chat faces, their index,
// voices) after the named ones.
const std::vector<SkinRow>& SkinTable();
// The table's rows by package, the packages in load order.
std::vector<SkinPackage> SkinManifest();

// The character images' file names of the three sizes with their pixel
// sizes. The folders filled are the lobby's figures (tools/table).
struct FigureSize {
  const char* file;
  int w, h;
};
std::vector<FigureSize> FigureSizes();

// The voice words: the throw words and the quick phrases.
std::vector<std::string> VoiceWords();
// The chat-face names (without "#"), in table order.
std::vector<std::string> ChatFaceNames();

// The skin ini file's text.
std::string SkinIniText();

}  // namespace skin
