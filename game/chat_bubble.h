// The speech bubble beside a player's board that shows a quick phrase the
// player sent, for five seconds. Face marks of the chat ("#" and a face
// name) show as looping face animations ("qmf" and the name) in 48-pixel
// cells; every other byte is drawn as plain text, character by character,
// so markup in a peer's line shows as typed.
//
// The layout of a line is pure (LayoutChatText); CChatBubble draws it on
// the board's two canvases. The board owns a CChatBubble, makes its parts
// with its own, hands it its events and answers its questions through
// ChatBubbleHost.
//
// Sections: text / layout / bubble.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event_record.h"
#include "engine/widgets/area_widget.h"

class CanvasObject;
class SpriteObject;
class Widget;

// The board's event that ends a line's time.
constexpr EventType BOARD_EV_BUBBLE_TIMEOUT = 80000198;

// ---- text -----------------------------------------------------------------------------------------

// The size of the work buffer a line with faces is laid out from.
constexpr std::size_t CHAT_BUBBLE_WORK_BYTES = 128;

// 1 when the text holds a "#" and at least one chat-face mark, else 0.
std::int32_t HasChatFace(std::string_view text);
// The text as the work buffer of `size` bytes holds it: at most size - 1
// bytes, ending before its first zero byte and never inside a GBK
// character.
std::string CutChatWorkText(std::string_view text, std::size_t size);
// Cuts the next token off the front of the text: a face mark (1), or the
// bytes up to the next "#" or the end (0; a "#" that starts no face mark
// travels with the text after it). 0 and nothing cut for an empty text.
std::int32_t NextChatToken(std::string& text, std::string& token);

// ---- layout ---------------------------------------------------------------------------------------

constexpr std::int32_t CHAT_BUBBLE_LINE_WIDTH = 160;
constexpr std::int32_t CHAT_BUBBLE_CELL = 48;
constexpr std::int32_t CHAT_BUBBLE_FIRST_LINE = 34;

// One drawn piece: a character at (x, y) of the text canvas, or a face
// whose 48-pixel cell starts at x on the line at y.
struct ChatBubbleCell {
  bool face = false;
  std::string text;  // the character's bytes, or the face's image name
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const ChatBubbleCell&, const ChatBubbleCell&) = default;
};

// The pen of a line with faces: characters and faces go left to right and
// wrap at 160 pixels.
class ChatTextLayout {
 public:
  ChatTextLayout(std::int32_t wideWidth, std::int32_t narrowWidth, std::int32_t textHeight)
      : wide_(wideWidth), narrow_(narrowWidth), textHeight_(textHeight) {}
  // Plain characters: a byte from 0x80 up starts a two-byte character of the
  // wide width, any other byte is one of the narrow width; a character that
  // would end past 160 starts a line 48 pixels lower (14 without the line
  // flag). A lead byte without its trail is dropped.
  void Run(std::string_view token, std::int32_t lineFlag);
  // A face cell: false (and nothing placed) when its image is unknown or
  // no line of faces fits below; the wrap happens before the room test.
  bool Face(const std::string& image, bool imageKnown);

  std::int32_t x = 0;
  std::int32_t y = CHAT_BUBBLE_FIRST_LINE;
  std::vector<ChatBubbleCell> cells;

 private:
  std::int32_t wide_, narrow_, textHeight_;
};

// The cells of a line with faces in a text canvas `textHeight` high.
// `imageKnown` answers whether a face's animation exists.
std::vector<ChatBubbleCell> LayoutChatText(std::string_view text, std::int32_t wideWidth,
                                           std::int32_t narrowWidth, std::int32_t textHeight,
                                           const std::function<bool(const std::string&)>& imageKnown);

// ---- bubble ---------------------------------------------------------------------------------------

// What the bubble asks its board.
class ChatBubbleHost {
 public:
  virtual ~ChatBubbleHost() = default;
  // The table area on screen (the "MainGame" rectangle).
  virtual WidgetArea GetTableArea() = 0;
  // The board's seat: 0 own (bottom), 1 left, 2 top, 3 right.
  virtual std::int32_t GetSeat() = 0;
};

class CChatBubble {
 public:
  static constexpr std::uint32_t kShowMs = 5000;
  static constexpr std::int32_t kMinTableHeight = 600;

  // `board` makes the parts, runs the effects and hears the time-out.
  CChatBubble(Widget& board, ChatBubbleHost& host) : board_(board), host_(host) {}
  CChatBubble(const CChatBubble&) = delete;
  CChatBubble& operator=(const CChatBubble&) = delete;

  // Makes the hidden bubble canvas (187 x 140) and its text canvas
  // (155 x 75).
  void CreateParts();
  // Shows the text for five seconds from now, replacing the line before;
  // nothing without parts or on a table area lower than 600 pixels.
  void ShowChatBubble(std::string text);
  // Places the bubble by the board's seat, or hides it on a low table.
  void PlaceChatBubble();
  void ClearChatFaces();
  void DrawChatText(const std::string& text);
  // The board's events: true when it was the time-out (then consumed).
  bool OnEvent(const EventRecord& record);

  CanvasObject* GetBubble() const { return m_pBubble; }
  CanvasObject* GetBubbleText() const { return m_pBubbleText; }
  const std::vector<SpriteObject*>& GetFaceSprites() const { return m_lstFaceSprites; }

 private:
  // Draws the cells; faces become looping sprites in the text canvas.
  void DrawCells(const std::vector<ChatBubbleCell>& cells);
  std::int32_t MeasureWidth(const char* text) const;

  Widget& board_;
  ChatBubbleHost& host_;
  CanvasObject* m_pBubble = nullptr;
  CanvasObject* m_pBubbleText = nullptr;
  std::uint64_t m_qwBubbleTask = 0;
  std::vector<SpriteObject*> m_lstFaceSprites;
};

// Shows the text in the bubble of the seat's board; false (nothing shown)
// for a seat outside the list or a seat without a board.
bool ShowSeatChatBubble(std::span<CChatBubble* const> bubblesBySeat, std::int32_t seat, std::string text);
