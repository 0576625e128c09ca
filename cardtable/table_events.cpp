// CCardTableView: the table's events around the cards. A player pressed
// start, a game begins, a player drops or comes back, hands play to the
// computer; the game messages between the table's clients; an onlooker asks
// to see the watched hand and the player answers; match scores on the
// boards. Names enter chat lines quoted, so a name never becomes markup.
//
// Sections: helpers / start and game begin / offline and status / game
// messages / card viewing / match scores.
#include <algorithm>
#include <cstring>
#include <vector>

#include "cardtable/card_table_requests.h"
#include "cardtable/numeral_words.h"
#include "cardtable/card_table_view.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image_text_label.h"
#include "engine/widgets/rich_text_quote.h"
#include "frame/request_boxes.h"
#include "platform/framework_utils.h"
#include "platform/ksl_log.h"
#include "rules/game_data_base.h"
#include "rules/table_messages.h"

namespace {

// Colours are plain numbers with red in the lowest byte: 255 is red, 16711680 (255 * 65536) is
// blue. They go into the chat markup in decimal through %u.
constexpr std::uint32_t kGrey = 8421504;
constexpr std::uint32_t kViewColour = 2906200;
constexpr std::uint32_t kOfflineColour = 4953725;
constexpr std::uint32_t kBlue = 16711680;
constexpr std::uint32_t kRed = 255;
constexpr double kRequestBoxDepth = 90000;
constexpr std::int32_t kMaxHandIds = ALLOW_VIEW_MAX_CARDS;

// The first inner ids of the player's and of the table's messages.
constexpr std::uint32_t kPlayerMessageFirst = 19840324, kPlayerMessageLast = 19840332;
constexpr std::uint32_t kTableMessageFirst = 19840335, kTableMessageLast = 19840341;

// The index counts four-byte words, so word 5 is bytes 20 to 23. The bytes are copied because a
// payload need not be aligned. Nothing is checked here: the caller must first have compared the
// length with 4 * (index + 1).
std::int32_t WordAt(const void* record, std::int32_t index) {
  std::int32_t word = 0;
  std::memcpy(&word, static_cast<const std::uint8_t*>(record) + 4 * index, 4);
  return word;
}

}  // namespace

// ---- start and game begin ----------------------------------------------------------------------

void CCardTableView::OnGameStarted(const void* record, std::int32_t length) {
  // The size is cast to signed, so a negative length is refused too instead of turning into a huge
  // unsigned one.
  if (!record || length < static_cast<std::int32_t>(sizeof(RequestHead))) return;
  if (GetApp().IsMatch()) return;
  RequestHead head;
  std::memcpy(&head, record, sizeof head);  // a record need not be aligned
  const std::int32_t chair = head.nChairNO;
  CPlayerBoard* board = BoardOfChair(chair);
  if (!board) {
    KslLog("table view: a start notice names chair %d, not of the table", chair);
    return;
  }
  // The player's own start gets no chat line, but the ready sign below is shown for every chair
  // that has a board.
  if (chair != GetApp().GetChairNO())
    AppendChatText(
        FormatText("<c=%u> %s 已经开始\r\n", kGrey, QuoteRichText(GetApp().GetChairDisplayName(chair)).c_str()).c_str());
  board->ShowReady();
}

// Clears what the waiting table showed, announces the round, resets the table and starts the
// shuffle, whose last effect posts the event that begins the deal. The reset must therefore come
// before the shuffle.
void CCardTableView::ShowRoundBanner() {
  CardTableHost& app = GetApp();
  if (m_pSlogan) {
    m_pSlogan->Hide();
    m_pSlogan->NotifyChanged();
  }
  for (std::int32_t chair = 0; chair < m_nPlayerCount; ++chair)
    if (CPlayerBoard* board = BoardOfChair(chair)) board->HideFigure();
  // A replay writes no announcement, yet goes through the same reset and shuffle as a live round.
  if (!app.IsReplayMode()) {
    CGameDataBase* data = app.GetGameData();
    const std::int32_t bout = data ? data->GetBoutCount() : 0;
    const std::int32_t round = app.GetKnockoutRound();
    // A match whose knockout round is still 0 takes the ordinary table-and-bout line of the other
    // branch.
    if (app.IsMatch() && round >= 1) {
      AppendChatText(FormatText(" <c=%u><size=16>淘汰赛第%s轮\r\n", kRed, NumberToChineseWord(round).c_str()).c_str());
    } else {
      AppendChatText(FormatText("\r\n<c=%u><size=16><第%d桌,第%d局>\r\n", kBlue, app.GetTableNO(), bout).c_str());
      if (app.HasRoomOptionBit2())
        AppendChatText(FormatText("\r\n<size=12>【第%d局】基础银：<c=255>%d<>两\r\n", bout,
                              data ? data->GetBaseSilver() : 0).c_str());
      else
        AppendChatText(FormatText("\r\n<size=12>【第%d局】基础分：<c=255>%d<>分\r\n", bout,
                              data ? data->GetBaseScore() : 0).c_str());
    }
  }
  ResetTable();
  if (app.IsMatch())
    ShowMatchInfo();
  else
    ShowBaseInfo();
  HideSoloWait();
  StartShuffle();
  if (app.HasMatchRankingText()) app.RefreshAdvertRanking();
}

// ---- offline and status ------------------------------------------------------------------------

void CCardTableView::OnPlayerOffline(const void* record, std::int32_t length) {
  if (!record || length < 4) return;
  CardTableHost& app = GetApp();
  // The notice carries a user id, not a chair. A user who maps to no board of this table ends the
  // handling below.
  const std::int32_t chair = app.GetUserChairNO(WordAt(record, 0));
  CPlayerBoard* board = BoardOfChair(chair);
  if (!board) return;
  // A notice about this client's own chair proves the player is still here, so it is answered with
  // a message instead of being shown. An onlooker shares the chair number of the player he watches
  // and must not answer for him, so for him it is shown like any other.
  if (chair == app.GetChairNO() && !app.IsLookOn()) {
    SendGameMessage(static_cast<std::int32_t>(GM_OFFLINE_REPLY), 0, nullptr, 0);
    return;
  }
  AppendChatText(FormatText(" <z=zv系统通知> <c=%u>%s掉线了!\r\n", kOfflineColour,
                        QuoteRichText(app.GetChairUserName(chair)).c_str())
                     .c_str());
  board->ShowOffline(1);
}

void CCardTableView::OnFrameMessage64(const void* record, std::int32_t length) {
  if (!record || length < 8) return;
  // Read once, because it decides two things: whether the board is refreshed with its figure, and
  // whether the start button, slogan and solo wait are placed again. The sound plays either way.
  const bool waiting = GetApp().IsStateFlagSet();
  if (CPlayerBoard* board = BoardOfChair(WordAt(record, 1))) board->RefreshPlayer(1, waiting ? 0 : 1);
  PlaySound("Snd_msg", 1, nullptr);
  if (waiting) return;
  PlaceStartButton();
  PlaceSlogan();
  PlaceSoloWait();
}

// ---- game messages ------------------------------------------------------------------------------

void CCardTableView::OnGameMessage(const void* record, std::int32_t length) {
  constexpr auto kHead = static_cast<std::int32_t>(sizeof(GameMessageHeader));
  if (!record || length < kHead) return;
  GameMessageHeader head;
  std::memcpy(&head, record, sizeof head);
  // The payload length is the sender's claim and may not exceed what really follows the header.
  // With 8 bytes behind it, a claim of 12 is dropped, while a claim of 4 passes and the handlers
  // see only 4. Subtracting the header from the known length avoids the overflow that adding it to
  // the claim could cause.
  if (head.nDataLength < 0 || head.nDataLength > length - kHead) {
    KslLog("table view: game message %u with %d payload bytes in %d, dropped", head.nMessageID, head.nDataLength,
           length - kHead);
    return;
  }
  // With an empty payload this still points just past the header and is not null, so handlers have
  // to test the length, not only the pointer.
  const void* payload = static_cast<const std::uint8_t*>(record) + kHead;
  const std::uint32_t id = head.nMessageID;
  // Messages that act for a chair count only from that chair's player; a
  // hand shown to an onlooker only for the chair it watches.
  std::int32_t namedChair = -2;
  // Here -2 means the message is bound to no chair, and -1 that it is bound to one but too short
  // to name it. The -1 fails the test below, so a truncated message is dropped and logged.
  if (id == GM_PLAYER_BACK || id == GM_AUTOPLAY_ON || id == GM_AUTOPLAY_OFF)
    namedChair = head.nDataLength >= 4 ? WordAt(payload, 0) : -1;
  else if (id == GM_ALLOW_VIEW)
    namedChair = head.nDataLength >= 8 ? WordAt(payload, 1) : -1;
  if (namedChair != -2) {
    // The user id in the header must sit on the chair the payload names. For example, a message
    // from the user on chair 2 that switches auto-play for chair 1 is dropped.
    const bool fromPlayer = namedChair >= 0 && GetApp().GetUserChairNO(head.nUserID) == namedChair;
    const bool ownHand = id != GM_ALLOW_VIEW || namedChair == GetApp().GetChairNO();
    if (!fromPlayer || !ownHand) {
      KslLog("table view: game message %u of user %d for chair %d dropped", id, head.nUserID, namedChair);
      return;
    }
  }
  // Both ranges include their ends. Ids outside them, such as 19840333 and 19840334 between the
  // two, are ignored without a log line.
  if (id >= kPlayerMessageFirst && id <= kPlayerMessageLast)
    OnPlayerMessage(static_cast<std::int32_t>(id), payload, head.nDataLength);
  else if (id >= kTableMessageFirst && id <= kTableMessageLast)
    OnTableMessage(static_cast<std::int32_t>(id), payload, head.nDataLength);
}

// Player messages start with the chair they act for, so it is read and matched to a board once,
// before the cases.
void CCardTableView::OnPlayerMessage(std::int32_t id, const void* payload, std::int32_t length) {
  if (!payload || length < 4) return;
  const std::int32_t chair = WordAt(payload, 0);
  CPlayerBoard* board = BoardOfChair(chair);
  if (!board) {
    KslLog("table view: game message %d names chair %d, not of the table", id, chair);
    return;
  }
  switch (static_cast<std::uint32_t>(id)) {
    case GM_PLAYER_BACK: {
      // Only a board marked offline reports a return, so a repeated message adds no second chat
      // line.
      if (!board->IsOffline()) return;
      AppendChatText(FormatText(" <z=zv系统通知> <c=%d>%s重新回到了游戏!\r\n", GetIntSetting(SETTING_NAME_COLOUR),
                            QuoteRichText(GetApp().GetChairUserName(chair)).c_str())
                         .c_str());
      board->ShowOffline(0);
      if (!m_pClock) return;
      m_pClock->Show();
      m_pClock->NotifyChanged();
      // The clock reappears whoever comes back, but its value is reloaded, from the fourth word of
      // the seat record, only when the returning player is the one to act.
      if (chair == CurrentChair())
        if (const auto* seat = static_cast<const std::int32_t*>(GetSeatRecord(chair))) m_pClock->SetValue(seat[3]);
      return;
    }
    case GM_AUTOPLAY_ON: OnAutoPlayStarted(chair); return;
    case GM_AUTOPLAY_OFF: OnAutoPlayEnded(chair); return;
    default: return;
  }
}

// Of the ids in the table range only this one is acted on; the others end here silently.
void CCardTableView::OnTableMessage(std::int32_t id, const void* payload, std::int32_t length) {
  if (static_cast<std::uint32_t>(id) == GM_ALLOW_VIEW) OnAllowView(payload, length);
}

// Without wait the message is handed over and the request's own result returned. With wait the
// call also collects a reply, which is fed back into the notice handling before the result is
// returned.
std::int32_t CCardTableView::SendGameMessage(std::int32_t id, std::int32_t length, const void* payload,
                                            std::int32_t wait) {
  CardTableRequests* requests = GetApp().GetCardRequests();
  // With no request object nothing is sent, and the caller gets this code instead of a result.
  if (!requests) return 10100;
  // A negative length counts as no payload; converted directly, -1 would become 4294967295 bytes.
  const auto size = static_cast<std::uint32_t>(std::max(length, 0));
  if (!wait) return requests->SendGameMessage(static_cast<std::uint32_t>(id), size, payload);
  std::int32_t result = 0;
  std::vector<std::uint8_t> reply;
  requests->SendGameMessageWait(static_cast<std::uint32_t>(id), size, payload, &result, &reply);
  // The reply takes the same way as a game message that arrives by itself, so callers need not
  // handle it. An empty reply dispatches nothing.
  if (!reply.empty())
    GetApp().DispatchNotice(NTF_GAME_MESSAGE, reply.data(), static_cast<std::uint32_t>(reply.size()));
  return result;
}

// ---- card viewing -------------------------------------------------------------------------------

void CCardTableView::OnAllowView(const void* record, std::int32_t length) {
  constexpr auto kHead = static_cast<std::int32_t>(sizeof(AllowViewHead));
  if (!record || length < kHead) return;
  AllowViewHead head;
  std::memcpy(&head, record, sizeof head);
  // This must precede the limit below: a negative count would survive the minimum and become an
  // enormous size in the copy.
  if (head.nCount < 0) {
    KslLog("table view: a shown hand with %d cards dropped", head.nCount);
    return;
  }
  if (!BoardOfChair(head.nChairNO)) {
    KslLog("table view: a shown hand names chair %d, not of the table", head.nChairNO);
    return;
  }
  // No more ids than the list's places and the record hold.
  const std::int32_t count = std::min({head.nCount, kMaxHandIds, (length - kHead) / 4});
  std::int32_t ids[kMaxHandIds];
  // Places beyond the copied ids stay -1, the value an unknown card has. A head that claims 20
  // cards with 40 bytes behind it fills at most 10 places.
  std::fill(std::begin(ids), std::end(ids), -1);
  std::memcpy(ids, static_cast<const std::uint8_t*>(record) + kHead, static_cast<std::size_t>(count) * 4);
  PlaySound("Snd_allowview", 1, nullptr);
  CheckHandSync(head.nChairNO, ids, count);
  LayoutHand(head.nChairNO);
  // The onlooker now sees the hand he asked for, so the button for asking has no more use.
  if (GetApp().IsLookOn() && head.nChairNO == GetApp().GetChairNO() && m_pBtnAskCardView) {
    m_pBtnAskCardView->Hide();
    m_pBtnAskCardView->NotifyChanged();
  }
}

void CCardTableView::AskToSeeCards() {
  CardTableHost& app = GetApp();
  CGameDataBase* data = app.GetGameData();
  // Asking makes sense only for an onlooker while a game is running, and never in a random-table
  // room. In every other case the press has no effect, not even a sound.
  if (!app.IsLookOn() || app.IsRandomTableRoom() || !data || !data->IsGamePlaying()) return;
  if (CardTableRequests* requests = app.GetCardRequests()) requests->SendAskViewCards();
  PlaySound("SndHitButton", 1, nullptr);
  if (m_pBtnAskCardView) {
    // The button is blocked against repeated requests. The delayed event is addressed to the
    // button itself and enables it again after kAskButtonPause, whether or not an answer has come.
    m_pBtnAskCardView->EnableInput(0);
    CancelObjectEffects(m_pBtnAskCardView->GetId());
    const EventRecord enable = MakeEvent(m_pBtnAskCardView->GetId(), EV_ENABLED, 0, 0);
    StartWaitEffect(kAskButtonPause, &enable);
  }
  AppendChatText(FormatText(" <c=%u>请求%s给我看牌\r\n", kViewColour,
                        QuoteRichText(app.GetChairDisplayName(app.GetChairNO())).c_str())
                     .c_str());
}

void CCardTableView::OnAskViewCards(const void* record, std::int32_t length) {
  if (!record || length < 4) return;
  CardTableHost& app = GetApp();
  const std::int32_t asker = WordAt(record, 0);
  BoardPlayer user;
  // An asker whose user data cannot be found gets no box, and no answer is sent.
  if (!app.FindUser(asker, user)) return;
  auto* box = new CViewCardsRequestBox;
  RegisterObject(box);
  // Both events carry the asker's id and differ only in the last value, 1 to allow and 0 to
  // refuse, the same pair that AnswerViewCards takes.
  const EventRecord allow = MakeEvent(GetId(), VIEWEV_VIEW_CARDS_ANSWER, static_cast<EventParam>(asker), 1);
  const EventRecord refuse = MakeEvent(GetId(), VIEWEV_VIEW_CARDS_ANSWER, static_cast<EventParam>(asker), 0);
  const std::string picture = app.GetCharacterImagePath(user.character, 1);
  box->SetRequest(user.name.c_str(), picture.empty() ? nullptr : picture.c_str(), &allow, &refuse);
  box->SetDraggable(1);
  // ZBy moves by a difference, so the current depth is subtracted: a box at 200 is moved by 89800
  // and ends at 90000.
  box->ZBy(kRequestBoxDepth - box->GetZ());
  box->Show();
  box->NotifyChanged();
  PlaySound("SndHi", 1, nullptr);
  app.FlashIfInactive(box);
}

void CCardTableView::AnswerViewCards(std::int32_t askerId, std::int32_t allow) {
  CardTableHost& app = GetApp();
  if (CardTableRequests* requests = app.GetCardRequests()) requests->SendAnswerViewCards(askerId, allow);
  // The player's own view is given the record an answer has on arrival, so the chat line is
  // written in one place only. The fields must match the words the handler reads: user at 0, chair
  // at 3, asker at 4 and the permission at 5.
  ViewCardsAnswer echo{};
  echo.head.nUserID = app.GetUserID();
  echo.head.nRoomID = app.GetRoomID();
  echo.head.nTableNO = app.GetTableNO();
  echo.head.nChairNO = app.GetChairNO();
  echo.nAskerID = askerId;
  echo.bAllow = allow;
  OnViewCardsAnswer(&echo, sizeof echo);
}

void CCardTableView::OnViewCardsAnswer(const void* record, std::int32_t length) {
  // Six words of four bytes, as word 5 is the last one read.
  if (!record || length < 24) return;
  CardTableHost& app = GetApp();
  const std::int32_t player = WordAt(record, 0), chair = WordAt(record, 3), asker = WordAt(record, 4);
  const bool allowed = WordAt(record, 5) != 0;
  AppendChatText(FormatText(" <c=%u>%s%s%s看牌 \r\n", kViewColour, QuoteRichText(app.GetUserNameByID(player)).c_str(),
                        allowed ? "允许" : "禁止", QuoteRichText(app.GetUserNameByID(asker)).c_str())
                     .c_str());
  // Everyone at the table gets the chat line. Only a refusal goes further, and only for the
  // onlooker it is meant for, while he watches that very chair.
  if (allowed || !app.IsLookOn() || chair != app.GetChairNO() || asker != app.GetUserID()) return;
  if (!IsWatchedHandShown()) return;
  for (CCardGroup* card : m_pCards) {
    if (!card || card->m_nChair != chair || card->m_nPlace != CP_HAND) continue;
    // Cards already hidden are skipped, which spares them a redraw.
    if (!card->m_bFaceUp || card->m_nCardId < 0) continue;
    card->m_bFaceUp = 0;
    // The id is forgotten along with the face, so the card cannot be turned up again until a new
    // hand is sent. Cards outside the hand keep theirs.
    card->m_nCardId = -1;
    card->UpdateDisplay();
  }
}

// One open card with a known id in the watched hand is enough. Anyone who is not an onlooker gets
// 0, whatever his own cards show.
std::int32_t CCardTableView::IsWatchedHandShown() const {
  if (!GetApp().IsLookOn()) return 0;
  const std::int32_t own = GetApp().GetChairNO();
  for (const CCardGroup* card : m_pCards)
    if (card && card->m_nChair == own && card->m_nPlace == CP_HAND && card->m_nCardId >= 0 && card->m_bFaceUp)
      return 1;
  return 0;
}

// ---- match scores -------------------------------------------------------------------------------

void CCardTableView::ShowMatchScores() {
  TableMatchScores scores;
  if (!GetApp().GetMatchScores(scores)) return;
  // Without the flag only the first entry counts, and it belongs to the player's own board. With
  // it, there is one entry for each of several players.
  if (!scores.flag) {
    if (CPlayerBoard* own = m_pBoards[0]) own->UpdateMatchValue(scores.entries[0].score, scores.common);
    return;
  }
  const std::int32_t n = std::min(GetApp().GetChairCount(), TableMatchScores::kMaxEntries);
  for (std::int32_t i = 0; i < n; ++i) {
    // Entries are identified by user, not by chair order, so each is matched to its board through
    // the user's chair.
    CPlayerBoard* board = BoardOfChair(GetApp().GetUserChairNO(scores.entries[i].userId));
    if (!board) return;
    board->UpdateMatchValue(scores.entries[i].score, scores.common);
  }
}

// No score is passed along: redrawing is enough, because the board draws the match points itself.
void CCardTableView::ShowOwnMatchScore() {
  if (CPlayerBoard* own = m_pBoards[0]) own->Redraw();
}
