/*
 * Takes a notice for the game, refuses it if its record is too short or holds a value outside the
 * table's limits, and otherwise hands it on. The handlers mostly keep one order: length test,
 * check on a local copy, update of the game data, call to the table view. The view therefore finds
 * the new data in place when it is told. The view may be absent; the game data is then still
 * updated and the notice counts as handled. A handler's false becomes the 0 that Dispatch returns.
 */
#include "game/pemk_table_notify.h"

#include <string>

#include <cstring>
#include <memory>

#include "engine/widgets/rich_text_quote.h"
#include "frame/frame_messages.h"
#include "game/pemk_app.h"
#include "game/pemk_notice_checks.h"
#include "game/pemk_table_view.h"
#include "panels/sub_system.h"
#include "platform/framework_utils.h"
#include "platform/ksl_log.h"
#include "port/window.h"
#include "rules/pemk_messages.h"
#include "rules/table_messages.h"

namespace {

// The view's operations take a signed 32-bit length, so the size is narrowed in this one place.
std::int32_t Length(const NoticeBody& body) { return static_cast<std::int32_t>(body.length()); }

// The log line of a record that is too short for its handler.
bool Short(std::uint32_t id, const NoticeBody& body, std::size_t needed) {
  // The result is false in every case, so a handler can log and refuse in one return statement.
  KslLog("notice %u dropped: %zu bytes, %zu needed", static_cast<unsigned>(id), body.length(), needed);
  return false;
}

// -value, wrapping for the lowest value.
std::int32_t Negated(std::int32_t value) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value)); }

// The record at the front of the body (whose length was checked), copied
// out whole: bodies need not be aligned.
template <typename Record>
Record Copy(const NoticeBody& body) {
  Record record;
  std::memcpy(&record, body.data(), sizeof record);
  return record;
}

}  // namespace

CPeMkTableNotify::CPeMkTableNotify(CPeMkApp& app) : CCardTableNotify(app), game_(app) {}

CPeMkTableView* CPeMkTableNotify::View() { return game_.GetPeMkTableView(); }

// Made anew for each notice, so the chair limit is the application's chair count at that moment.
NoticeCheck CPeMkTableNotify::Check(std::uint32_t id) { return NoticeCheck(id, game_.GetChairCount(), PEMK_CARDS); }

// ---- dispatch -----------------------------------------------------------------------------------------

bool CPeMkTableNotify::IsGameNotice(std::uint32_t id) {
  // Keep this list in step with the switch in Dispatch. An id that has a case only there goes to
  // the card layer and never reaches it; an id added only here falls through to OnPhaseMessage,
  // which needs no bytes for it, does nothing and still reports success.
  switch (id) {
    case NTF_START_GAME: case NTF_GAME_BEGIN: case NTF_GAME_OVER: case NTF_TABLE_DATA: case NTF_PLAYER_OFFLINE:
    case NTF_THROW: case NTF_GAME_MESSAGE: case GM_SHOW_TRUMP: case GM_TRUMP_FIXED: case GM_DEAL_FINISHED:
    case GM_BURY_PHASE: case GM_BURY: case GM_PICK_BOTTOM: case GM_BOTTOM_PICKED: case GM_PICK_END:
    case GM_THROW_PHASE: case GM_CARD_SYNC:
      return true;
    default:
      return false;
  }
}

int CPeMkTableNotify::Dispatch(std::uint32_t id, const void* data, std::size_t length) {
  if (!IsGameNotice(id)) return CCardTableNotify::Dispatch(id, data, length);
  const NoticeBody body(data, length);
  bool ok = true;
  switch (id) {
    case NTF_START_GAME: ok = OnStartGame(body); break;
    case NTF_GAME_BEGIN: ok = OnGameBegin(body); break;
    case NTF_GAME_OVER: ok = OnGameOver(body); break;
    case NTF_TABLE_DATA: ok = OnTableData(body); break;
    case NTF_PLAYER_OFFLINE: ok = OnPlayerOffline(body); break;
    case NTF_THROW: ok = OnThrow(body); break;
    case NTF_GAME_MESSAGE: ok = OnGameMessage(body); break;
    // What remains of the accepted ids are the GM_ messages, which share one handler.
    default: ok = OnPhaseMessage(id, body); break;
  }
  // The recorder gets the raw record after the handler has run, and gets it for a refused notice
  // too, since ok is not consulted here.
  ForwardToRecorder(id, data, length);
  return ok ? 1 : 0;
}

// ---- game notices ----------------------------------------------------------------------------------------

bool CPeMkTableNotify::OnStartGame(const NoticeBody& body) {
  if (!body.Has(0, kStartRecordSize)) return Short(NTF_START_GAME, body, kStartRecordSize);
  // The chair is the last word of the 16-byte record (bytes 12 to 15), so the length test above
  // already covers this read.
  if (!Check(NTF_START_GAME).Chair("nChairNO", body.Word(12)).Verdict()) return false;
  // The chair is marked in the game data first, so a view that looks there finds it started.
  game_.GetGameData()->MarkChairStarted(body.data(), body.length());
  if (CPeMkTableView* view = View()) view->OnGameStarted(body.data(), Length(body));
  return true;
}

bool CPeMkTableNotify::OnGameBegin(const NoticeBody& body) {
  if (!body.Has(0, sizeof(PlayData))) return Short(NTF_GAME_BEGIN, body, sizeof(PlayData));
  NoticeCheck check = Check(NTF_GAME_BEGIN);
  CheckPlayData(check, Copy<PlayData>(body), !game_.IsLookOn());
  if (!check.Verdict()) return false;
  // Nothing is changed before the verdict: a refused record leaves the state flag, the options and
  // the stored play data as they were. The banner comes last, when all three are set.
  game_.SetStateFlag(true);
  game_.SetGameOptions(static_cast<std::uint32_t>(body.Word(offsetof(PlayData, dwOptions))));
  game_.GetGameData()->SetPlayData(body.data(), body.length());
  if (CPeMkTableView* view = View()) view->ShowRoundBanner();
  return true;
}

bool CPeMkTableNotify::OnGameOver(const NoticeBody& body) {
  if (!body.Has(0, sizeof(GameResult))) return Short(NTF_GAME_OVER, body, sizeof(GameResult));
  NoticeCheck check = Check(NTF_GAME_OVER);
  CheckGameResult(check, Copy<GameResult>(body));
  if (!check.Verdict()) return false;
  game_.SetStateFlag(false);
  CPeMkGameData& data = *game_.GetGameData();
  data.SetGameResult(body.data(), body.length());
  // The text is made from the stored result, so SetGameResult has to run before this line.
  game_.FormatTableText(data.GetGameResult());
  if (CPeMkTableView* view = View()) view->QueueRoundEnd();
  return true;
}

bool CPeMkTableNotify::OnTableData(const NoticeBody& body) {
  if (!body.Has(0, sizeof(TableData))) return Short(NTF_TABLE_DATA, body, sizeof(TableData));
  {
    NoticeCheck check = Check(NTF_TABLE_DATA);
    // The copy serves the check alone and is freed at the end of this block, before the table is
    // rebuilt.
    const auto table = std::make_unique<TableData>(Copy<TableData>(body));
    CheckTableData(check, *table, !game_.IsLookOn());
    if (!check.Verdict()) return false;
  }
  CPeMkTableView* view = View();
  // The view is cleared while the game data still holds the old table, and reloaded only when the
  // new one is stored and the side panel updated. A refused record has returned by now, so it
  // cannot empty the table on screen.
  if (view) view->ResetTable();
  game_.GetGameData()->SetTableData(body.data(), body.length());
  if (CSubSystem* side = game_.GetSidePanel()) {
    if (game_.IsMatch())
      side->UpdateMatchList();
    else
      side->UpdateScoreBar();
  }
  if (view) view->ReloadTable();
  return true;
}

bool CPeMkTableNotify::OnPlayerOffline(const NoticeBody& body) {
  if (!body.Has(0, kOfflineRecordSize)) return Short(NTF_PLAYER_OFFLINE, body, kOfflineRecordSize);
  if (!IsTablePlayer(NTF_PLAYER_OFFLINE, body.Word(0))) return false;
  if (CPeMkTableView* view = View()) view->OnPlayerOffline(body.data(), Length(body));
  return true;
}

bool CPeMkTableNotify::OnThrow(const NoticeBody& body) {
  // The view copies the head and the cards the count names; the record may be longer.
  const std::int32_t count = body.Has(0, CARDS_THROW_HEADER_SIZE) ? body.Word(offsetof(CardsThrow, block.nCount)) : -1;
  // A body too short for the head has count -1 and fails the first test. The count is limited
  // before it is used as a size: 3 cards need 12 bytes after the head, and no count above
  // THROW_CARDS reaches the copy below.
  if (count < 1 || count > THROW_CARDS || !body.Has(CARDS_THROW_HEADER_SIZE, 4 * static_cast<std::size_t>(count))) {
    KslLog("notice %u refused: %zu bytes are no throw of 1 to %d cards", static_cast<unsigned>(NTF_THROW),
           body.length(), THROW_CARDS);
    return false;
  }
  CardsThrow record;
  // Every byte 0xFF makes a card slot read -1. With a count of 2 the first two slots come from the
  // body and the others stay -1 instead of holding stray stack values for the check.
  std::memset(&record, 0xFF, sizeof record);
  std::memcpy(&record, body.data(), CARDS_THROW_HEADER_SIZE + 4 * static_cast<std::size_t>(count));
  NoticeCheck check = Check(NTF_THROW);
  CheckCardsThrow(check, record);
  if (!check.Verdict()) return false;
  // The view gets the original body, not the checked copy, so the length may exceed what the count
  // needs.
  if (CPeMkTableView* view = View()) view->OnThrow(body.data(), Length(body));
  return true;
}

bool CPeMkTableNotify::OnGameMessage(const NoticeBody& body) {
  // No length or value is tested here; the view has to judge the record by the length it is given.
  if (CPeMkTableView* view = View()) view->OnGameMessage(body.data(), Length(body));
  return true;
}

// Works in two passes over the id: the first checks the values of messages that carry a record,
// the second calls the view. A new message with a record needs an entry in the size table and in
// both switches.
bool CPeMkTableNotify::OnPhaseMessage(std::uint32_t id, const NoticeBody& body) {
  // The records of the bottom phases, the card list and the trump show,
  // whole or not at all (a fixed trump needs its head only).
  const std::size_t needed = id == GM_BURY            ? sizeof(BuryMessage)
                             : id == GM_BOTTOM_PICKED ? sizeof(BottomPickRecord)
                             : id == GM_CARD_SYNC     ? sizeof(CardSyncList)
                             : id == GM_SHOW_TRUMP    ? sizeof(TrumpShowRecord)
                             : id == GM_TRUMP_FIXED   ? TRUMP_FIXED_NOTICE_HEAD
                                                      : 0;
  if (!body.Has(0, needed)) return Short(id, body, needed);
  NoticeCheck check = Check(id);
  switch (id) {
    case GM_SHOW_TRUMP: CheckTrumpShow(check, Copy<TrumpShowRecord>(body)); break;
    case GM_TRUMP_FIXED: {
      // The bottom follows the head for the banker only.
      TrumpFixedNotice fixed;
      std::memset(&fixed, 0xFF, sizeof fixed);
      // A body longer than the head but shorter than the whole record counts as having no bottom:
      // only the head is copied, and the bottom keeps the -1 fill.
      const bool withBottom = body.Has(0, sizeof fixed);
      std::memcpy(&fixed, body.data(), withBottom ? sizeof fixed : TRUMP_FIXED_NOTICE_HEAD);
      CheckTrumpFixed(check, fixed, withBottom);
      break;
    }
    case GM_BURY: CheckBury(check, Copy<BuryMessage>(body)); break;
    case GM_BOTTOM_PICKED: CheckBottomPick(check, Copy<BottomPickRecord>(body)); break;
    case GM_CARD_SYNC: CheckCardSync(check, Copy<CardSyncList>(body)); break;
    default: break;
  }
  if (!check.Verdict()) return false;
  CPeMkTableView* view = View();
  // Without a view the message is still checked, and a good one is reported as handled.
  if (!view) return true;
  const void* record = body.data();
  const std::int32_t length = Length(body);
  switch (id) {
    case GM_SHOW_TRUMP: view->OnTrumpShown(record, length); break;
    case GM_TRUMP_FIXED: view->OnTrumpFixed(record, length); break;
    case GM_DEAL_FINISHED: view->OnCallPhase(); break;
    case GM_BURY_PHASE: view->OnBuryPhase(); break;
    case GM_BURY: view->OnBottomBuried(record, length); break;
    case GM_PICK_BOTTOM: view->OnPickPhase(); break;
    case GM_BOTTOM_PICKED: view->OnBottomPicked(record, length); break;
    case GM_PICK_END: view->OnPickEnd(); break;
    case GM_THROW_PHASE: view->OnThrowPhase(); break;
    // This is the view's member, given the raw record; the call of the same name in the first
    // switch is the free function that checks the values.
    case GM_CARD_SYNC: view->CheckCardSync(record, length); break;
    default: break;
  }
  return true;
}

// ---- framework notices the game extends -----------------------------------------------------------------

bool CPeMkTableNotify::OnDisconnectNotice(const NoticeBody& body) {
  if (!body.Has(0, kForcedEndSize)) return Short(NTF_FORCED_END, body, kForcedEndSize);
  // The table's game is over whatever the record says: a chair off the
  // table is logged and the box still tells it, naming nobody.
  Check(NTF_FORCED_END).Chair("nChairNO", body.Word(4)).Verdict();
  CCardTableNotify::OnDisconnectNotice(body);
  game_.m_bEndedByLeave = 1;
  if (port::Window* main = game_.MainWindow()) port::SetForegroundWindow(main->handle());
  // The word at 8 selects the text: nonzero gives the forced quit with its amounts, zero the plain
  // leaving. With -200 at 24 and -5 at 20 the box reads 200两 and 5分, so the later word is printed
  // first.
  const std::int32_t chair = body.Word(4);
  // The name goes into a rich-text box, so it is quoted to keep its characters from acting as
  // markup.
  const std::string name = QuoteRichText(game_.GetChairDisplayName(chair));
  // The record carries the changes as losses; the text names the amounts taken.
  const std::string text = body.Word(8) != 0
                               ? FormatText(kForcedQuitFormat, name.c_str(), Negated(body.Word(24)), Negated(body.Word(20)))
                               : FormatText(kLeftFormat, name.c_str());
  game_.ShowConfirmBox(text.c_str(), kForcedEndSeconds, kForcedEndStyle, kForcedEndFace);
  return true;
}

bool CPeMkTableNotify::OnNotice211200(const NoticeBody& body) {
  // The view is called before the framework's handling, whose result alone decides the answer.
  if (CPeMkTableView* view = View()) view->OnQuickVoice(body.data(), Length(body));
  return CCardTableNotify::OnNotice211200(body);
}
