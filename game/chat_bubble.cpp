/*
 * Turns one chat line into a timed speech bubble built from two canvases. ShowChatBubble drops the
 * earlier line, sets the font, lays the text out as cells, lets DrawCells paint the characters and
 * create the face sprites, then places and shows the bubble and starts a wait effect. That
 * effect's event comes back through OnEvent, which hides the bubble and destroys the sprites.
 * CreateParts has to run first, since ShowChatBubble returns at once unless both canvases exist.
 * Text is handled as GBK bytes, so cutting and measuring go by lead bytes.
 */
#include "game/chat_bubble.h"

#include <utility>

#include "engine/core/canvas_object.h"
#include "engine/core/sprite_object.h"
#include "engine/core/text_renderer.h"
#include "engine/widgets/content_widget.h"
#include "engine/widgets/widget.h"
#include "game/chat_vocabulary.h"

namespace {

constexpr std::uint32_t kColourKey = 0xFF00FF;
constexpr std::uint32_t kTextColour = 0x01CFFB;
constexpr double kBubbleDepth = 3000;
constexpr std::int32_t kBubbleWidth = 187, kBubbleHeight = 140;
// The height has room for one line of faces: a cell on the first line ends at 34 + 14 = 48, one on
// the next would end at 82 + 14 = 96, past 75.
constexpr std::int32_t kTextWidth = 155, kTextHeight = 75;
constexpr std::int32_t kPlainLineStep = 14;
// A plain line is laid out from this many bytes at most: more than its
// short lines can show in the text canvas.
constexpr std::size_t kPlainTextBytes = 4 * CHAT_BUBBLE_WORK_BYTES;
constexpr std::uint32_t kFaceLinks = LINK_ALWAYS_HIDE | LINK_ALWAYS_SHOW | LINK_MOVE | LINK_SIZE | LINK_NOTIFY |
                                     LINK_ROTATE;

// The cast matters where char is signed: a byte such as 0xCE would be negative there and fail the
// comparison.
bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The frame of the "chat" image that points at a seat's board.
std::int32_t BackgroundFrame(std::int32_t seat) { return seat == 1 ? 3 : seat == 2 ? 4 : 0; }

}  // namespace

// ---- text -----------------------------------------------------------------------------------------

std::int32_t HasChatFace(std::string_view text) {
  // "#" is 0x23, below the range of GBK trail bytes, so this search cannot hit the second half of
  // a character.
  if (text.find('#') == std::string_view::npos) return 0;
  for (const char* mark : ChatFaceNames)
    if (text.find(mark) != std::string_view::npos) return 1;
  return 0;
}

std::string CutChatWorkText(std::string_view text, std::size_t size) {
  if (size == 0) return {};
  text = text.substr(0, text.find('\0'));
  // One byte is kept back, as for a terminating zero. With size 128 the limit is 127, so 64
  // two-byte characters are cut to 63, which is 126 bytes.
  const std::size_t limit = std::min(text.size(), size - 1);
  std::size_t end = 0;
  while (end < limit) {
    const std::size_t step = IsLeadByte(text[end]) ? 2 : 1;
    if (end + step > limit) break;
    end += step;
  }
  return std::string(text.substr(0, end));
}

std::int32_t NextChatToken(std::string& text, std::string& token) {
  if (text.empty()) return 0;
  if (text[0] == '#' && text.size() >= CHAT_FACE_MARK_BYTES &&
      HasChatFace(std::string_view(text).substr(0, CHAT_FACE_MARK_BYTES))) {
    token = text.substr(0, CHAT_FACE_MARK_BYTES);
    text.erase(0, CHAT_FACE_MARK_BYTES);
    return 1;
  }
  // Searching from 1 takes along a "#" at the front that opens no mark. The token so has at least
  // one byte, which is what lets the loop in LayoutChatText end.
  std::size_t end = text.find('#', 1);
  if (end == std::string::npos) end = text.size();
  token = text.substr(0, end);
  text.erase(0, end);
  return 0;
}

// ---- layout ---------------------------------------------------------------------------------------

void ChatTextLayout::Run(std::string_view token, std::int32_t lineFlag) {
  for (std::size_t i = 0; i < token.size();) {
    const bool wide = IsLeadByte(token[i]);
    const std::size_t bytes = wide ? 2 : 1;
    if (i + bytes > token.size()) break;  // a lead byte cut off its trail
    const std::int32_t width = wide ? wide_ : narrow_;
    // A character that ends exactly at the limit still fits: at 16 pixels each, ten fill the 160
    // and the eleventh wraps.
    if (x + width > CHAT_BUBBLE_LINE_WIDTH) {
      x = 0;
      y += lineFlag ? CHAT_BUBBLE_CELL : kPlainLineStep;
    }
    cells.push_back({false, std::string(token.substr(i, bytes)), x, y});
    x += width;
    i += bytes;
  }
}

bool ChatTextLayout::Face(const std::string& image, bool imageKnown) {
  if (!imageKnown) return false;
  // The pen stays wrapped even when the face is then refused. Three faces bring x to 144; a fourth
  // moves the pen to (0, 82) and finds no room in a height of 75, and text after it is laid out
  // from there.
  if (x + CHAT_BUBBLE_CELL > CHAT_BUBBLE_LINE_WIDTH) {
    x = 0;
    y += CHAT_BUBBLE_CELL;
  }
  // The face's centre sits 10 pixels above the line; its cell must end
  // above the canvas's foot.
  if (textHeight_ <= y + 14) return false;
  cells.push_back({true, image, x, y});
  x += CHAT_BUBBLE_CELL;
  return true;
}

std::vector<ChatBubbleCell> LayoutChatText(std::string_view text, std::int32_t wideWidth,
                                           std::int32_t narrowWidth, std::int32_t textHeight,
                                           const std::function<bool(const std::string&)>& imageKnown) {
  ChatTextLayout layout(wideWidth, narrowWidth, textHeight);
  std::string work = CutChatWorkText(text, CHAT_BUBBLE_WORK_BYTES);
  std::string token;
  while (!work.empty()) {
    if (NextChatToken(work, token)) {
      const std::string image = "qmf" + token.substr(1);
      // An empty imageKnown makes all faces unknown. A refused face leaves no cell, and the loop
      // goes on with the next token.
      layout.Face(image, imageKnown && imageKnown(image));
    } else {
      layout.Run(token, 1);
    }
  }
  // A member of a local object is not moved by a plain return, so without std::move the cells
  // would be copied.
  return std::move(layout.cells);
}

// ---- bubble ---------------------------------------------------------------------------------------

void CChatBubble::CreateParts() {
  if (m_pBubble) return;
  m_pBubble = board_.CreateCanvas(kBubbleWidth, kBubbleHeight, kColourKey);
  if (!m_pBubble) return;
  m_pBubble->SetTopMost();
  m_pBubble->SetZ(kBubbleDepth);
  m_pBubble->SetAngle(0);
  m_pBubble->Hide();
  m_pBubbleText = board_.CreateCanvas(kTextWidth, kTextHeight, kColourKey);
  if (m_pBubbleText) {
    m_pBubble->AddChild(m_pBubbleText, LINK_CONTENT);
    m_pBubbleText->SetZ(kBubbleDepth + 0.1);
    m_pBubbleText->Hide();
  }
  m_pBubble->NotifyChanged();
}

void CChatBubble::ShowChatBubble(std::string text) {
  if (!m_pBubble || !m_pBubbleText) return;
  const WidgetArea area = host_.GetTableArea();
  if (area.bottom - area.top < kMinTableHeight) return;

  m_pBubble->Hide();
  m_pBubble->NotifyChanged();
  ClearChatFaces();
  // Without this the old wait would end the new line early: a line shown at 0 s and replaced at 3
  // s would vanish at 5 s instead of 8 s.
  board_.CancelEffect(m_qwBubbleTask);
  m_pBubble->Clear();

  ImageInfo background;
  board_.GetImageInfo(&background, "chat", BackgroundFrame(host_.GetSeat()));
  if (background.desc)
    m_pBubble->DrawImage(background, static_cast<std::int32_t>((kBubbleWidth - background.width) * 0.5),
                         static_cast<std::int32_t>((kBubbleHeight - background.height) * 0.5), -1, -1, 0.0, 1.0);

  m_pBubbleText->Clear();
  m_pBubbleText->SetPenColor(kTextColour, 1.0);
  // The font must be set before the layout, because MeasureWidth measures with this canvas's text
  // state.
  m_pBubbleText->SetFont(15, 400, "宋体");
  if (HasChatFace(text)) {
    DrawChatText(text);
  } else {
    // Plain characters in short lines from the corner: nothing of a peer's
    // line is read as markup.
    ChatTextLayout layout(MeasureWidth("我"), MeasureWidth("w"), kTextHeight);
    // The default pen starts at y 34 to leave headroom for faces. Plain text needs none and starts
    // at the top, with lines at 0, 14 and so on to 70, six in all above the foot at 75.
    layout.x = 0;
    layout.y = 0;
    layout.Run(CutChatWorkText(text, kPlainTextBytes), 0);
    DrawCells(layout.cells);
  }

  // The faces were positioned against the text canvas's corner before this move, so they depend on
  // their child links to follow it.
  PlaceChatBubble();
  m_pBubble->Show();
  m_pBubble->NotifyChanged();
  const EventRecord timeout = MakeEvent(board_.GetId(), BOARD_EV_BUBBLE_TIMEOUT, 0, 0);
  m_qwBubbleTask = board_.StartWaitEffect(kShowMs, &timeout);
}

void CChatBubble::PlaceChatBubble() {
  if (!m_pBubble) return;
  const WidgetArea area = host_.GetTableArea();
  const std::int32_t left = area.left, top = area.top;
  const std::int32_t width = area.right - area.left, height = area.bottom - area.top;
  const std::int32_t seat = host_.GetSeat();
  if (height < kMinTableHeight || seat < 0 || seat > 3) {
    m_pBubble->Hide();
    m_pBubble->NotifyChanged();
    return;
  }
  ImageInfo board;
  board_.GetImageInfo(&board, "PlayerBoardSmall", 0);
  const std::int32_t h = board.height;
  const double bw = m_pBubble->GetWidth(), bh = m_pBubble->GetHeight();
  std::int32_t x = 0, y = 0;
  // x and y are the bubble's centre, hence the half sizes. For seat 1 with left 0, h 100 and a
  // bubble 187 wide, x is 100 + 93.5 + 130, cut to 323. The default case is seat 3 alone, as other
  // values returned above.
  switch (seat) {
    case 0:
      x = left + width / 2 - 250;
      y = static_cast<std::int32_t>(top + height - h - bh * 0.5 - 150);
      break;
    case 1:
      x = static_cast<std::int32_t>(left + h + bw * 0.5 + 130);
      y = top + height / 2 - 100;
      break;
    case 2:
      x = left + width / 2 - 200;
      y = static_cast<std::int32_t>(top + h + bh * 0.5 + 28);
      break;
    default:
      x = static_cast<std::int32_t>(left + width - h - bw * 0.5 - 130);
      y = top + height / 2 - 100;
      break;
  }
  m_pBubble->MoveTo(x, y);
  // For seat 2 the text centre sits 25 pixels lower than the bubble's; half its height, 37.5,
  // still ends at 62.5, inside the bubble's 70.
  if (m_pBubbleText) m_pBubbleText->MoveTo(x, y + (seat == 2 ? 25 : 0));
  m_pBubble->NotifyChanged();
}

void CChatBubble::ClearChatFaces() {
  // The sprites are unlinked before they are destroyed, so the canvas keeps no child that is gone.
  // Emptying the list keeps a second call from destroying them again.
  if (m_pBubbleText) m_pBubbleText->RemoveAllChildren();
  for (SpriteObject* sprite : m_lstFaceSprites) board_.DestroyObject(sprite, 1);
  m_lstFaceSprites.clear();
}

std::int32_t CChatBubble::MeasureWidth(const char* text) const {
  TextRenderer* renderer = m_pBubbleText ? m_pBubbleText->GetTextRenderer() : nullptr;
  if (!renderer) return 0;
  TextRendererFont state;
  m_pBubbleText->GetTextState(&state);
  std::int32_t width = 0, height = 0;
  renderer->Lock();
  {
    // The inner block ends the font scope while the renderer is still locked.
    TextRendererFontScope scope(*renderer, state);
    renderer->MeasureText(0, 0, text, width, height);
  }
  renderer->Unlock();
  return width;
}

void CChatBubble::DrawChatText(const std::string& text) {
  if (!m_pBubbleText) return;
  m_pBubbleText->SetTextMargins(0, 0);
  auto imageKnown = [this](const std::string& name) {
    ImageInfo info;
    board_.GetImageInfo(&info, name.c_str(), 0);
    return info.desc != nullptr;
  };
  DrawCells(LayoutChatText(text, MeasureWidth("我"), MeasureWidth("w"), kTextHeight, imageKnown));
}

// Does not check m_pBubbleText itself; callers must have done so.
void CChatBubble::DrawCells(const std::vector<ChatBubbleCell>& cells) {
  const auto left = static_cast<std::int32_t>(m_pBubbleText->GetLeft());
  const auto top = static_cast<std::int32_t>(m_pBubbleText->GetTop());
  for (const ChatBubbleCell& cell : cells) {
    if (!cell.face) {
      if (cell.y >= kTextHeight) break;  // below the canvas: nothing more shows
      m_pBubbleText->DrawText(cell.x, cell.y, cell.text.c_str());
      continue;
    }
    ImageInfo image;
    board_.GetImageInfo(&image, cell.text.c_str(), 0);
    SpriteObject* sprite = board_.CreateSprite(&image);
    if (!sprite) continue;
    m_pBubbleText->AddChild(sprite, kFaceLinks);
    sprite->SetZ(m_pBubbleText->GetSortZ());
    // DrawText takes canvas coordinates, sprites take the board's, hence left and top. A face on
    // the line at y 34 is centred at 34 + 14 - 24 = 24 and so covers 0 to 48.
    sprite->MoveTo(left + cell.x + CHAT_BUBBLE_CELL / 2, top + cell.y + 14 - CHAT_BUBBLE_CELL / 2);
    sprite->NotifyChanged();
    board_.StartAnimateEffect(sprite, 0, -1, 0, 0, nullptr);
    m_lstFaceSprites.push_back(sprite);
  }
  m_pBubbleText->NotifyChanged();
}

bool CChatBubble::OnEvent(const EventRecord& record) {
  if (record.type != BOARD_EV_BUBBLE_TIMEOUT) return false;
  if (m_pBubble) {
    m_pBubble->Hide();
    m_pBubble->NotifyChanged();
  }
  ClearChatFaces();
  return true;
}

bool ShowSeatChatBubble(std::span<CChatBubble* const> bubblesBySeat, std::int32_t seat, std::string text) {
  // The sign is tested before the cast, which would turn -1 into a huge index. True means the text
  // was handed over; ShowChatBubble may still show nothing, as on a low table.
  if (seat < 0 || static_cast<std::size_t>(seat) >= bubblesBySeat.size() || !bubblesBySeat[seat]) return false;
  bubblesBySeat[seat]->ShowChatBubble(std::move(text));
  return true;
}
