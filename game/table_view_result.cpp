// The round's result: the chat lines (a heading and a line per chair), then
// the result box in the middle of the table: the OK box (onlookers and the
// last game of a series) or the continue box with its ten-second countdown;
// the ready countdown of the next round and, in a match, the frame's queue
// held for the result's seconds.
//
// Each box and its children are made at its first showing and kept; later
// showings redraw and place them again.
//
// Sections: round result / chat lines / boxes / drawing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/event_queue_runner.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_quote.h"
#include "frame/game_frame_app.h"
#include "game/pemk_game_data.h"
#include "game/pemk_table_view.h"

namespace {

// Shared by both boxes and by every avatar canvas.
constexpr std::uint32_t kBoxKey = 0xFF00FF;
// Given to the box only; children take the box's sort depth so they stay with it.
constexpr double kBoxDepth = 60000.0;
constexpr std::int32_t kAvatarSize = 32;
// Both colours are printed in decimal into the chat tag: 0x232323 becomes <c=2302755>.
constexpr std::int32_t kOwnColour = 255;
constexpr std::int32_t kOtherColour = 0x232323;
constexpr std::size_t kNameColumn = 21;  // the bracketed name padded to this many bytes
constexpr const char* kFont = "宋体";
constexpr std::uint32_t kTextPen = 0x33BB85;
constexpr std::uint32_t kOwnNamePen = 0x00CDFA;
constexpr std::uint32_t kNamePen = 0xD7EADE;
// These 16 characters also set the least width used to place the left column in DrawResultBox.
constexpr const char* kDashes = "----------------";
// The match's hold after a result, at most this long whatever the record says.
constexpr std::int32_t kMaxHoldSeconds = 60;

// The text is cut at 255 bytes, so this suits short lines only. The arguments must match the
// format exactly, as for printf; 64-bit values are cast to long long by the callers.
std::string Format(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Gives 0 for a chair outside the array, such as -1, so an unseated viewer reads as no change
// instead of reading past the list.
std::int32_t ChairWord(const std::int32_t* words, std::int32_t chair) {
  return chair >= 0 && chair < MAX_CHAIRS ? words[chair] : 0;
}

}  // namespace

// ---- round result -------------------------------------------------------------------------------

void CPeMkTableView::ShowRoundResult() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  const GameResult& result = data->GetGameResult();
  CardTableHost& app = GetApp();
  // The automatic play marks go first, whichever box follows.
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->HideAutoPlay();
  for (const std::string& text : ResultChatTexts(result)) AppendChatText(text.c_str());

  // The continue box is for a player with more games to come; an onlooker or a finished series
  // gets the box without a countdown.
  if (result.bMatchOver == 0 && !app.IsLookOn()) {
    // The ready countdown belongs to the time between rounds, and the expiry event is acted on
    // only while this is 0, so it is cleared before the first tick is scheduled.
    m_bRoundRunning = 0;
    m_nReadyCountdown = kReadyCountdownSeconds;
    const EventRecord tick = MakeEvent(GetId(), kReadyCountdownEvent, 0, 0);
    StartWaitEffect(kReadyCountdownDelayMs, &tick);
    ShowContinueResultBox();
  } else {
    ShowResultBox();
  }
  StopTick();
  if (app.HasMatchRankingText()) app.RefreshAdvertRanking();
  // Independent of which box was shown: a seated player in a live match gets the hold in either
  // case.
  if (!app.IsLookOn() && !app.IsReplayMode() && app.IsMatch()) {
    if (EventQueueRunner* queue = GetEventQueue()) queue->SetBusy();
    // Clamped while still signed: -5 gives 0 and 90 gives 60, so the wait is at most 60000 ms.
    // Converting a negative value to unsigned first would make a huge wait.
    const std::int32_t hold = std::clamp(result.nConst5, 0, kMaxHoldSeconds);
    const EventRecord over = MakeEvent(GetId(), VIEWEV_MATCH_WAIT_OVER, 0, 0);
    StartWaitEffect(static_cast<std::uint32_t>(hold) * 1000u, &over);
  }
}

// ---- chat lines ---------------------------------------------------------------------------------

std::vector<std::string> CPeMkTableView::ResultChatTexts(const GameResult& result) const {
  // Returns the pieces in sending order; a chair's line is spread over several entries and ends
  // with the one that carries the line break.
  std::vector<std::string> texts{"\r\n", Format(" <c=%d><size=14>===本局结果===\r\n", 0)};
  const CardTableHost& app = GetApp();
  const std::int32_t own = app.GetChairNO();
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair) {
    const std::int32_t colour = chair == own ? kOwnColour : kOtherColour;
    // The raw name is kept because the padding needs its own length; only the text sent is quoted,
    // so that markup in a name is shown instead of obeyed.
    const std::string name = app.GetChairUserName(chair);
    texts.push_back(Format(" <c=%d>[%s]", colour, QuoteRichText(name).c_str()));
    // The padding counts the name's bytes as shown, not its escapes.
    const std::size_t shown = name.size() + 2;
    // A name of 8 bytes is 10 with its brackets and gets 11 spaces; from 19 bytes on it gets none
    // and the score follows directly.
    for (std::size_t n = shown; n < kNameColumn; ++n) texts.emplace_back(" ");
    const std::int32_t change = ChairWord(result.card.base.nScoreDelta, chair);
    // Zero is written as +0; a negative number brings its own minus sign from %d.
    texts.push_back(Format(change >= 0 ? "<c=%d>+%d分\r\n" : "<c=%d>%d分\r\n", colour, change));
  }
  texts.emplace_back("\r\n");
  return texts;
}

// ---- boxes --------------------------------------------------------------------------------------

CanvasObject* CPeMkTableView::MakeResultBox(EventType dragEvent, CanvasObject** avatars) {
  // Sized from the background image, but at least 1 by 1, so an image without a size still gives a
  // valid canvas.
  ImageInfo frame;
  GetImageInfo(&frame, "游戏结果框", 0);
  CanvasObject* box = CreateCanvas(std::max(frame.width, 1), std::max(frame.height, 1), kBoxKey);
  if (!box) return nullptr;
  box->SetTopMost();
  box->SetZ(kBoxDepth);
  // Each box is given its own drag event, so dragging moves the box that was grabbed.
  box->Subscribe(EV_LBUTTON_DRAG, MakeEvent(GetId(), dragEvent, 0, 0));
  for (std::int32_t chair = 0; chair < kChairs; ++chair) {
    CanvasObject* avatar = CreateCanvas(kAvatarSize, kAvatarSize, kBoxKey);
    // Stored even when null; the drawing code skips an empty slot, so one failed avatar does not
    // cost the whole box.
    avatars[chair] = avatar;
    if (!avatar) continue;
    avatar->SetZ(box->GetSortZ());
    box->AddChild(avatar, LINK_CONTENT);
  }
  return box;
}

// The box must exist. The position is in the same coordinates as the box's own edges, not relative
// to its canvas, so callers add the offset to GetTop or GetX.
Button* CPeMkTableView::MakeResultButton(CanvasObject* box, const char* image, EventType click, double x, double y) {
  Button* button = CreateButton(image, MakeEvent(GetId(), click, 0, 0), nullptr, 1, 0, 0);
  if (!button) return nullptr;
  button->SetZ(box->GetSortZ());
  button->MoveTo(x, y);
  button->Show();
  box->AddChild(button, LINK_CONTENT);
  return button;
}

void CPeMkTableView::ShowResultBox() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  // Null at the first showing, which is when the box and its buttons are made. If making it fails,
  // the next result tries again.
  auto* box = dynamic_cast<CanvasObject*>(m_pResultPanel);
  if (!box) {
    box = MakeResultBox(kResultDragEvent, m_apResultAvatars);
    if (!box) return;
    m_pResultPanel = box;
    // The corner button and the OK button send the same event, so both close the box the same way.
    // Only the OK button is kept in a member.
    MakeResultButton(box, "结果框关闭", kResultCloseEvent, box->GetRight() - 26, box->GetTop() + 21);
    m_pResultButton = MakeResultButton(box, "结果框确定", kResultCloseEvent, box->GetX(), box->GetTop() + 283);
  }
  DrawResultBox({box, m_apResultAvatars, false}, data->GetGameResult());
}

void CPeMkTableView::ShowContinueResultBox() {
  CPeMkGameData* data = GetGameData();
  if (!data) return;
  if (!m_pContinueBox) {
    m_pContinueBox = MakeResultBox(kContinueDragEvent, m_apContinueAvatars);
    // Leaving here also skips the timer below, so no next-game event is scheduled for a box that
    // could not be made.
    if (!m_pContinueBox) return;
    CanvasObject* box = m_pContinueBox;
    m_pContinueButton = MakeResultButton(box, "结果框继续游戏", kContinueEvent, box->GetX(), box->GetTop() + 283);
    m_pContinueCountNumber = new ImageNumber;
    RegisterObject(m_pContinueCountNumber);
    m_pContinueCountNumber->Create("ScoreDigit", 18);
    m_pContinueCountNumber->SetTopMost();
    m_pContinueCountNumber->MoveTo(box->GetX() + 50, box->GetTop() + 283);
    m_pContinueCountNumber->SetZ(box->GetSortZ());
    box->AddChild(m_pContinueCountNumber, LINK_CONTENT);
  }
  if (m_pContinueCountNumber) {
    // Set back to the full count at every showing, since the number object is reused after it has
    // counted down.
    m_pContinueCountNumber->SetValue(kContinueSeconds);
    m_pContinueCountNumber->StartCountEffect(0, 1, 1000, nullptr);
  }
  // The number on the box only shows the time; this separate wait posts the event. Both start from
  // kContinueSeconds and must stay in step.
  const EventRecord next = MakeEvent(GetId(), VIEWEV_NEXT_GAME, 0, 0);
  StartWaitEffect(static_cast<std::uint32_t>(kContinueSeconds) * 1000u, &next);
  DrawResultBox({m_pContinueBox, m_apContinueAvatars, true}, data->GetGameResult());
}

// ---- drawing ------------------------------------------------------------------------------------

void CPeMkTableView::DrawResultBox(const ResultBox& target, const GameResult& result) {
  CanvasObject* box = target.box;
  const CardGameResult& card = result.card;
  CardTableHost& app = GetApp();
  // One room option switches the caption, the base value and the per-player amounts together, from
  // points to silver.
  const bool silver = app.HasRoomOptionBit2();
  const std::int32_t own = app.GetChairNO();
  // An image that was not found is left out without stopping the rest of the box.
  const auto draw = [&](const char* image, std::int32_t frame, std::int32_t x, std::int32_t y) {
    ImageInfo info;
    GetImageInfo(&info, image, frame);
    if (info.desc) box->DrawImage(info, x, y, -1, -1, 0.0, 1.0);
    return info;
  };

  // The canvas still holds the last round's drawing; it is wiped before the background is laid
  // down.
  box->Clear();
  draw("游戏结果框", 0, 0, 0);
  box->SetFont(14, 400, kFont);
  box->SetPenColor(kTextPen, 1.0);
  // Widened before multiplying, so large factors cannot overflow 32 bits; 40 points times 4 gives
  // 160.
  const std::int64_t bonus = static_cast<std::int64_t>(card.nBottomMultiplier) * card.nBottomPoints;
  std::string bonusText;
  if (bonus == 0)
    bonusText = "抠  底：0分";
  else if (card.bBottomToDefenders)
    bonusText = Format("抠  底：+%d分x%d=%lld分", card.nBottomPoints, card.nBottomMultiplier,
                       static_cast<long long>(bonus));
  const std::int32_t width = static_cast<std::int32_t>(std::max(bonusText.size(), std::strlen(kDashes)));
  // The width counts bytes, at least the 16 dashes. Width 16 gives 102 - 56 = 46, width 20 gives
  // 102 - 70 = 32, so a longer bonus text moves the whole column left.
  const std::int32_t x = 102 - (14 * width) / 4;
  // The points taken in tricks: the bottom bonus left out.
  const std::int64_t taken = static_cast<std::int64_t>(card.nPoints) -
                             static_cast<std::int64_t>(result.nBonusUnit) * card.nBottomMultiplier - bonus;
  // With nPoints 100, a bonus unit of 0 and a bottom of 20 times 2, this shows 60.
  box->DrawText(x, 99, Format("台下方抓分：%lld分", static_cast<long long>(taken)).c_str());
  // The continue box moves every following line down by 14: the dashes go from 116 to 130, the
  // winner from 130 to 144.
  const std::int32_t shift = target.continueBox ? 14 : 0;
  // The continue box has a free row above its dashes: the bonus shows there.
  if (target.continueBox && !bonusText.empty()) box->DrawText(x, 116, bonusText.c_str());
  box->DrawText(x, 116 + shift, kDashes);
  const char* lowerWon = target.continueBox ? "台下方胜利  上台\r\n" : "台下方胜利\t上台\r\n";
  box->DrawText(x, 130 + shift, card.base.nOpponent ? "台上方胜利\r\n" : lowerWon);
  box->DrawText(x, 161 + shift, "下局打:");
  // An invalid rank is stored as -1, and then no digit is drawn after the caption.
  m_shownLevels.next = IsLevel(result.nNextLevelRank) ? result.nNextLevelRank : -1;
  if (m_shownLevels.next >= 0) draw("左上角_庄_数字_黄", m_shownLevels.next, x + 52, 161 + shift);

  draw(silver ? "下局基础银" : "下局基础分", 0, x - 3, 240);
  const std::string base = Format("%d", silver ? card.base.nNextBaseSilver : card.nNextBaseScore);
  // The digit pen is a shared object found by name; without it the caption stands with no number.
  if (auto* pen = dynamic_cast<ImageTextLabel*>(FindObjectByName("DigitPen2"))) pen->DrawText(box, x + 100, 242.0, base.c_str(), 1);

  const std::int32_t ownChange = ChairWord(card.base.nScoreDelta, own);
  ImageInfo icon;
  // A change of exactly 0 shows the same frame as a loss; the sound at the end draws the line at
  // the same place.
  GetImageInfo(&icon, "图标_胜败", ownChange <= 0 ? 1 : 0);
  // Half the width is taken off so the icon is centred on 430: a 60-pixel icon starts at 400.
  if (icon.desc) box->DrawImage(icon, 430 - icon.width / 2, 238, -1, -1, 0.0, 1.0);

  // Two steps back from the own chair lead to the partner, who is listed right below the viewer;
  // the other two chairs follow.
  const std::int32_t partner = PrevChair(PrevChair(own));
  const std::int32_t rows[kChairs] = {own, partner, PrevChair(own), PrevChair(partner)};
  for (std::int32_t k = 0; k < kChairs; ++k) {
    const std::int32_t chair = rows[k];
    // Keeps a chair number outside the table, as an unseated viewer may have, from indexing the
    // avatars.
    if (chair < 0 || chair >= kChairs) continue;
    const std::int32_t y = 88 + 40 * k;
    if (CanvasObject* avatar = target.avatars[chair]) {
      // Wiped first, so a chair whose player has no picture now does not keep the one from an
      // earlier round.
      avatar->Clear();
      BoardPlayer player;
      if (app.GetPlayer(chair, player) && player.character > 1) {
        ImageInfo face;
        const std::string picture = app.GetCharacterImagePath(player.character, 1);
        if (!picture.empty()) GetImageInfo(&face, picture.c_str(), 0);
        if (face.desc) avatar->DrawImage(face, 0, 0, -1, -1, 0.0, 1.0);
      }
      // Avatars are separate objects placed from the box's current corner, while the names are
      // drawn in canvas coordinates. Row 1 lies 135 below the top, or 133 for chair 3.
      avatar->MoveTo(box->GetLeft() + 207, box->GetTop() + 95 + 40 * k - (chair == 3 ? 2 : 0));
      avatar->NotifyChanged();
    }
    // The viewer's own name is heavier and in its own colour. Font and pen are set again in each
    // row because the amount below changes the font.
    box->SetFont(14, chair == own ? 600 : 400, kFont);
    box->SetPenColor(chair == own ? kOwnNamePen : kNamePen, 1.0);
    box->DrawText(235, y, QuoteRichText(app.GetChairUserName(chair)).c_str());
    const std::int32_t amount = ChairWord(silver ? card.base.nSilverDelta : card.base.nScoreDelta, chair);
    box->SetFont(16, 400, kFont);
    // Only a gain gets a plus sign; 0 is shown bare here, unlike in the chat lines.
    box->DrawTextCentered(430, y + 6, Format(amount > 0 ? "+%d" : "%d", amount).c_str());
  }

  PlaySound(ChairWord(card.base.nScoreDelta, own) > 0 ? "Snd_BankerWin" : "Snd_lose", 1, nullptr);
  const WidgetArea a = Area();
  // Placed again at each showing, so an earlier drag is forgotten. An area of 800 by 600 from 0, 0
  // gives 400, 275.
  box->MoveTo(a.left + (a.right - a.left) / 2, a.top + (a.bottom - a.top) / 2 - 25);
  box->Show();
  box->NotifyChanged();
}
