/*
 * Turns a notice id and its raw bytes into one call on the table view. Dispatch wraps the bytes in
 * a NoticeBody and picks a handler, which tests the length first, then any chair or user in the
 * body, then updates the client's table copy, and last hands the unchanged body to the view. The
 * table copy goes before the view because the view reads its phase from it. A missing view or
 * table copy is skipped without an error. Whatever the outcome, the notice is then offered to the
 * recorder.
 */
#include "cardtable/card_table_notify.h"

#include "cardtable/card_codes.h"
#include "cardtable/card_game_app.h"
#include "cardtable/card_table_view.h"
#include "cardtable/notice_checks.h"
#include "platform/ksl_log.h"
#include "port/clock.h"
#include "rules/game_data_base.h"

namespace {

// Each value pairs the playing bit with one waiting bit. The view's GetPhaseEvent tests the
// waiting bits singly, so a value with two of them would report whichever phase its table lists
// first.
constexpr std::uint32_t kStatusPickBottom = TS_PLAYING_GAME | TS_WAITING_PICK_BOTTOM;  // 0x21
constexpr std::uint32_t kStatusBuryBottom = TS_PLAYING_GAME | TS_WAITING_BURY_BOTTOM;  // 0x41
constexpr std::uint32_t kStatusThrow = TS_PLAYING_GAME | TS_WAITING_THROW;             // 0x101

// Byte offset of the n-th 32-bit word, or the size of n words: Word(3) is 12, so
// body.Word(Word(3)) reads bytes 12 to 15.
constexpr std::size_t Word(std::size_t n) { return 4 * n; }

std::int32_t Length(const NoticeBody& body) { return static_cast<std::int32_t>(body.length()); }

}  // namespace

CCardTableNotify::CCardTableNotify(CCardGameApp& app) : CTableNotify(app), app_(app) {}

// ---- dispatch ---------------------------------------------------------------------------------------

bool CCardTableNotify::IsCardNotice(std::uint32_t id) {
  // This list and the switch in Dispatch must name the same ids. An id added only here would skip
  // the base handler, fall into that switch's default and still be reported as handled.
  switch (id) {
    case NTF_START_GAME: case NTF_GAME_MESSAGE: case NTF_PLAYER_OFFLINE: case NTF_TABLE_NOTICE:
    case NTF_ASK_VIEW_CARDS: case NTF_VIEW_CARDS_ANSWER: case NTF_ALLOW_VIEW: case NTF_BID:
    case NTF_BID_FINISHED: case NTF_CALL_TRUMP: case NTF_TRUMP_DECIDED: case NTF_GAME_NOTICE_A:
    case NTF_GAME_NOTICE_B: case NTF_GAME_NOTICE_C: case NTF_GAME_NOTICE_D: case NTF_THROW:
      return true;
    default:
      return false;
  }
}

int CCardTableNotify::Dispatch(std::uint32_t id, const void* data, std::size_t length) {
  // The base class's result is returned as it is; the recorder sees the notice after the base has
  // handled it.
  if (!IsCardNotice(id)) {
    const int result = CTableNotify::Dispatch(id, data, length);
    ForwardToRecorder(id, data, length);
    return result;
  }
  const NoticeBody body(data, length);
  // Handlers return false for a refused notice, which becomes 0. A notice that is merely ignored,
  // such as one for a foreign chair, leaves this true and gives 1.
  bool ok = true;
  switch (id) {
    case NTF_START_GAME: ok = OnGameStarted(body); break;
    case NTF_GAME_MESSAGE: ok = OnGameMessage(body); break;
    case NTF_PLAYER_OFFLINE: ok = OnPlayerOffline(body); break;
    case NTF_TABLE_NOTICE: ok = OnTableNotice(); break;
    case NTF_ASK_VIEW_CARDS: ok = OnAskViewCards(body); break;
    case NTF_VIEW_CARDS_ANSWER: ok = OnViewCardsAnswer(body); break;
    case NTF_ALLOW_VIEW: ok = OnAllowView(body); break;
    case NTF_BID: ok = OnBid(body); break;
    case NTF_BID_FINISHED: ok = OnBidFinished(body); break;
    case NTF_CALL_TRUMP: ok = OnCallTrump(body); break;
    case NTF_TRUMP_DECIDED: ok = OnTrumpDecided(body); break;
    case NTF_GAME_NOTICE_A: ok = OnGameNoticeA(body); break;
    case NTF_GAME_NOTICE_B: ok = OnGameNoticeB(body); break;
    case NTF_GAME_NOTICE_C: ok = OnGameNoticeC(body); break;
    case NTF_GAME_NOTICE_D: ok = OnGameNoticeD(body); break;
    case NTF_THROW: ok = OnThrow(body); break;
    default: break;
  }
  // Runs for refused notices too, and after the handler, so the view has already acted when the
  // recorder gets the bytes.
  ForwardToRecorder(id, data, length);
  return ok ? 1 : 0;
}

void CCardTableNotify::SetLastNotice(std::uint32_t id, const void* data, std::size_t length) {
  CTableNotify::SetLastNotice(id, data, length);
  m_nLastInnerId = NoticeInnerId(id, data, length);
}

void CCardTableNotify::ForwardToRecorder(std::uint32_t id, const void* data, std::size_t length) {
  // Nothing is forwarded while a replay is running, nor without the launch flag.
  if (app_.IsReplayMode() || !app_.HasLaunchFlagBit17()) return;
  if (CCardTableView* view = View()) view->ForwardToRecorder(static_cast<std::int32_t>(id), data, static_cast<std::int32_t>(length));
}

// ---- handlers ---------------------------------------------------------------------------------------

bool CCardTableNotify::OnGameStarted(const NoticeBody& body) {
  if (!Needs(NTF_START_GAME, body, sizeof(TableIdentity::head))) return false;
  // The length test above has to come first, since this reads into the body. A chair outside the
  // table ends the handling but does not count as a failure.
  if (!IsTableChair(NTF_START_GAME, body.Word(Word(3)))) return true;
  if (CGameDataBase* data = GameData()) data->MarkChairReady(body.data());
  if (CCardTableView* view = View()) view->OnGameStarted(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnGameMessage(const NoticeBody& body) {
  if (!Needs(NTF_GAME_MESSAGE, body, sizeof(GameMessageHeader))) return false;
  const std::int32_t payload = body.Word(offsetof(GameMessageHeader, nDataLength));
  // The subtraction cannot wrap because Needs has just proved that the header fits. Bytes beyond
  // the claimed payload are tolerated; only a claim larger than the rest of the body is refused.
  if (payload < 0 || static_cast<std::size_t>(payload) > body.length() - sizeof(GameMessageHeader)) {
    KslLog("game message of %zu bytes claims a payload of %d: refused", body.length(), payload);
    return false;
  }
  // The card layer's own messages: their chair and cards inside the payload.
  const NoticeBody inner(body.data() + sizeof(GameMessageHeader), static_cast<std::size_t>(payload));
  const auto innerId = static_cast<std::uint32_t>(body.Word(offsetof(GameMessageHeader, nMessageID)));
  switch (innerId) {
    case GM_PLAYER_BACK:
    case GM_AUTOPLAY_ON:
    case GM_AUTOPLAY_OFF:
      if (!Needs(innerId, inner, Word(1))) return false;
      if (!IsTableChair(innerId, inner.Word(0))) return true;
      break;
    case GM_ALLOW_VIEW: {
      if (!Needs(innerId, inner, sizeof(AllowViewHead))) return false;
      const std::int32_t count = inner.Word(offsetof(AllowViewHead, nCount));
      // The count is bounded before Word multiplies it, so a negative or huge value never reaches
      // the size sum. A count of 3 needs 12 bytes after the head.
      if (count < 0 || count > ALLOW_VIEW_MAX_CARDS || !inner.Has(sizeof(AllowViewHead), Word(count))) {
        KslLog("game message %u refused: %d cards do not fit its %d bytes", innerId, count, payload);
        return false;
      }
      if (!IsTableChair(innerId, inner.Word(offsetof(AllowViewHead, nChairNO)))) return true;
      break;
    }
    // For the remaining inner ids only the envelope has been measured; the view receives them with
    // no check of their payload.
    default: break;
  }
  // The view gets the whole body including the header, not the inner payload.
  if (CCardTableView* view = View()) view->OnGameMessage(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnPlayerOffline(const NoticeBody& body) {
  if (!Needs(NTF_PLAYER_OFFLINE, body, Word(1))) return false;
  // Unlike a foreign chair, an unknown user makes the handler return false, so Dispatch reports 0.
  if (!IsTablePlayer(NTF_PLAYER_OFFLINE, body.Word(0))) return false;
  if (CCardTableView* view = View()) view->OnPlayerOffline(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnTableNotice() {
  if (app_.IsStateFlagSet()) return true;  // a game runs: the table notice waits for none
  if (CCardTableView* view = View()) view->OnTableNotice();
  return true;
}

bool CCardTableNotify::OnAskViewCards(const NoticeBody& body) {
  if (!Needs(NTF_ASK_VIEW_CARDS, body, Word(1))) return false;
  // The first word is the user id whose option is looked up. A general refusal or a nonzero option
  // drops the request quietly, and it still counts as handled.
  if (app_.RejectsViewRequests() || app_.GetUserOption(body.Word(0)) != 0) return true;
  if (CCardTableView* view = View()) view->OnAskViewCards(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnViewCardsAnswer(const NoticeBody& body) {
  // The required size ends where nReserved begins, so a body without that tail is accepted and the
  // tail must not be assumed present.
  if (!Needs(NTF_VIEW_CARDS_ANSWER, body, offsetof(ViewCardsAnswer, nReserved))) return false;
  if (!IsTableChair(NTF_VIEW_CARDS_ANSWER, body.Word(offsetof(RequestHead, nChairNO)))) return true;
  if (CCardTableView* view = View()) view->OnViewCardsAnswer(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnAllowView(const NoticeBody& body) {
  if (!Needs(NTF_ALLOW_VIEW, body, sizeof(AllowViewHead))) return false;
  const std::int32_t count = body.Word(offsetof(AllowViewHead, nCount));
  if (count < 0 || count > ALLOW_VIEW_MAX_CARDS || !body.Has(sizeof(AllowViewHead), Word(count))) {
    KslLog("notice %u refused: %d cards do not fit its %zu bytes", NTF_ALLOW_VIEW, count, body.length());
    return false;
  }
  // Stricter than the GM_ALLOW_VIEW game message, which passes for any chair of the table.
  if (body.Word(offsetof(AllowViewHead, nChairNO)) != app_.GetChairNO()) return true;  // another chair's hand
  if (CCardTableView* view = View()) view->OnAllowView(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnBid(const NoticeBody& body) {
  if (!Needs(NTF_BID, body, offsetof(BidRequest, nReserved))) return false;
  if (!IsTableChair(NTF_BID, body.Word(offsetof(RequestHead, nChairNO)))) return true;
  if (CCardTableView* view = View()) view->OnBid(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnBidFinished(const NoticeBody& body) {
  // The handler reads nothing from the body and so needs no length test. The status moves on
  // first, so the view already finds the pick-bottom phase.
  if (CGameDataBase* data = GameData()) data->SetTableStatus(kStatusPickBottom);
  if (CCardTableView* view = View()) view->OnBidFinished(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnCallTrump(const NoticeBody& body) {
  if (CCardTableView* view = View()) view->OnCallTrump(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnTrumpDecided(const NoticeBody& body) {
  if (!Needs(NTF_TRUMP_DECIDED, body, sizeof(TrumpDecidedNotice))) return false;
  const std::int32_t banker = body.Word(offsetof(TrumpDecidedNotice, nBanker));
  const std::int32_t caller = body.Word(offsetof(TrumpDecidedNotice, nCaller));
  // A caller of -1: the table chose the trump itself.
  if (!IsTableChair(NTF_TRUMP_DECIDED, banker) || (caller != -1 && !IsTableChair(NTF_TRUMP_DECIDED, caller)))
    return true;
  // Reached only when both chairs were accepted. At a table of four, a caller of 4 returns above
  // and leaves the status as it was.
  if (CGameDataBase* data = GameData()) data->SetTableStatus(kStatusBuryBottom);
  if (CCardTableView* view = View()) view->OnTrumpDecided(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnGameNoticeA(const NoticeBody& body) {
  if (CCardTableView* view = View()) view->OnGameNoticeA(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnGameNoticeB(const NoticeBody& body) {
  if (CCardTableView* view = View()) view->OnGameNoticeB(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnGameNoticeC(const NoticeBody& body) {
  // Moves the table copy to the throw phase before the view is told, as the other status changes
  // do.
  if (CGameDataBase* data = GameData()) data->SetTableStatus(kStatusThrow);
  if (CCardTableView* view = View()) view->OnGameNoticeC(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnGameNoticeD(const NoticeBody& body) {
  if (CCardTableView* view = View()) view->OnGameNoticeD(body.data(), Length(body));
  return true;
}

bool CCardTableNotify::OnThrow(const NoticeBody& body) {
  CardsThrow record;
  // The decoded record serves the checks only; the view is given the original bytes.
  if (!ReadCardsThrow(body.data(), body.length(), &record)) {
    KslLog("notice %u refused: %zu bytes are no throw of 1 to %d cards", NTF_THROW, body.length(), THROW_CARDS);
    return false;
  }
  if (!IsTableChair(NTF_THROW, record.nChairNO) || !IsTableChair(NTF_THROW, record.nNextChair)) return true;
  CCardTableView* view = View();
  // The range check needs the view's card count, so without a view the throw is passed over as
  // handled, not refused.
  if (!view) return true;
  NoticeCheck check(NTF_THROW, app_.GetChairCount(), view->GetCardCount());
  CheckCardsThrow(check, record);
  // A value out of range is a refusal and gives 0, while a foreign chair above was only ignored.
  if (!check.Verdict()) return false;
  view->OnThrow(body.data(), Length(body));
  return true;
}

// ---- checks -----------------------------------------------------------------------------------------

CCardTableView* CCardTableNotify::View() { return app_.GetTableView(); }

CGameDataBase* CCardTableNotify::GameData() { return app_.GetGameData(); }

// Callers must return when this is false, before they read a field, because their later reads rely
// on the size proved here.
bool CCardTableNotify::Needs(std::uint32_t id, const NoticeBody& body, std::size_t size) {
  if (body.Has(0, size)) return true;
  KslLog("notice %u refused: %zu bytes, %zu needed", id, body.length(), size);
  return false;
}

bool CCardTableNotify::IsTablePlayer(std::uint32_t id, std::int32_t userId) {
  // A negative chair number means the user sits at no chair of this table.
  if (app_.GetUserChairNO(userId) >= 0) return true;
  KslLog("notice %u refused: user %d is no player of the table", id, userId);
  return false;
}

bool CCardTableNotify::IsTableChair(std::uint32_t id, std::int32_t chair) {
  // Valid chairs run from 0 to the chair count less one. Callers answer a false with true to
  // Dispatch, hence the log says ignored and not refused.
  if (chair >= 0 && chair < app_.GetChairCount()) return true;
  KslLog("notice %u ignored: chair %d is not one of the table's", id, chair);
  return false;
}
