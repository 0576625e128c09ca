// CCardTable: the chairs' requests before the throwing starts: bids, trump
// calls and passes, the bottom and exchange steps; the end of each phase;
// the time-out test of a chair's turn and the inner game-message ids.
//
// The requests come from the chairs through the table's owner. Each one is
// first checked against the table (AcceptChairRequest): a request of another
// table, of a user not seated at the chair it names, out of its phase or out
// of turn changes nothing and is answered 0.
#include "platform/ksl_log.h"
#include "rules/card_table.h"

namespace {

// Any of the bottom and exchange steps.
constexpr std::uint32_t kBottomPhases = TS_WAITING_BURY_BOTTOM | TS_FLAG_80;

}  // namespace

bool CCardTable::AcceptChairRequest(const char* operation, const RequestHead& head, std::uint32_t phases,
                                    bool turn) {
  const std::int32_t chair = head.nChairNO;
  const char* reason = nullptr;
  if (chair < 0 || chair >= m_nChairCount || !InChairArray(chair)) {
    reason = "no such chair";
  } else if (head.nRoomID != m_nRoomID || head.nTableNO != m_nTableNO) {
    reason = "not this table";
  } else if (const TableUser* user = ChairUser(chair); !user || user->nUserID != head.nUserID) {
    reason = "not the chair's player";
  } else if (!(m_dwStatus & phases)) {
    reason = "not in its phase";
  } else if (turn && chair != GetCurrentChair()) {
    reason = "not its turn";
  }
  if (!reason) return true;
  KslLog("%s false chair [%d] user [%d] room [%d] table [%d] status [0x%x]: %s", operation, chair, head.nUserID,
         head.nRoomID, head.nTableNO, m_dwStatus, reason);
  return false;
}

// ---- bidding ----

std::int32_t CCardTable::OnBid(const BidRequest* request, std::int32_t& finished) {
  if (!request || !AcceptChairRequest("OnBid", request->head, TS_WAITING_CALL, true)) return 0;
  if (m_nBidCount < 0 || m_nBidCount >= MAX_BIDS) {
    KslLog("OnBid false chair [%d]: the bid list is full (%d bids)", request->head.nChairNO, m_nBidCount);
    return 0;
  }
  BidRecord& bid = m_Bids[m_nBidCount++];
  bid = BidRecord{};
  bid.nChairNO = request->head.nChairNO;
  bid.nPass = request->nPass;
  bid.nValue = request->nValue;

  // The low mode is the high mode with the comparisons turned round.
  const bool low = (m_dwOptions & RULE_LOW_BID_WINS) != 0;
  auto reaches = [low](std::int32_t value, std::int32_t mark) { return low ? value <= mark : value >= mark; };
  if (bid.nPass == 0 && reaches(bid.nValue, low ? m_nLowBidWinAt : m_nBidWinAt)) {
    m_nCurrentBid = bid.nValue;
    m_nFirstChair = bid.nChairNO;
    finished = 1;
  } else if ((m_dwOptions & RULE_BID_ONCE) && m_nBidCount >= m_nChairCount) {
    // Every chair has bid once: the best bid wins, the later of equal ones.
    finished = 1;
    bool anyBid = false;
    for (std::int32_t i = 0; i < m_nChairCount; ++i) {
      const BidRecord& entry = m_Bids[i];
      if (entry.nPass != 0) continue;
      anyBid = true;
      if (!reaches(entry.nValue, m_nCurrentBid)) continue;
      m_nCurrentBid = entry.nValue;
      m_nFirstChair = entry.nChairNO;
    }
    if (!anyBid) m_nCurrentBid = m_nDefaultBid;
  }
  if (!finished) SwitchCurrentChair(GetPrevChair(GetCurrentChair()));
  return 1;
}

std::int32_t CCardTable::FinishBidding() {
  EndCallPhase();
  SetCurrentChair(m_nFirstChair, m_nBidFinishTime);
  MarkTeams();
  return 1;
}

// ---- trump calling ----

std::int32_t CCardTable::OnCallTrump(const CallRequest* request) {
  if (!request || !AcceptChairRequest("OnCallTrump", request->head, TS_WAITING_TRUMP, false)) return 0;
  return JudgeCall(*request);
}

std::int32_t CCardTable::JudgeCall(const CallRequest& request) {
  const std::int32_t chair = request.head.nChairNO;
  const std::int32_t s = request.nSuit;
  const std::int32_t r = request.nRank;
  const std::int32_t k = request.nCount;

  if (k == 0) {
    // A pass counts once per chair.
    if (!(m_dwChairStatus[chair] & CHAIR_PASSED_CALL)) {
      m_dwChairStatus[chair] |= CHAIR_PASSED_CALL;
      ++m_nCallCount;
    }
    return 1;
  }

  if (m_nBestCaller != -1) {
    bool accepted = false;
    if (m_dwOptions & RULE_SINGLE_CALL) {
      KslLog(" 不允许补叫或反主，叫主失败。 chair %ld call main failed.", static_cast<long>(chair));
    } else {
      const TrumpCallRecord& best = m_Calls[m_nBestCaller];
      const std::int32_t bs = best.nSuit;
      const std::int32_t br = best.nRank;
      const std::int32_t bk = best.nCount;
      // The best caller calling again is logged, and judged like any call.
      if (chair == m_nBestCaller) {
        if (s == bs && !(m_dwOptions & RULE_RECALL_SAME_SUIT))
          KslLog(" 不允许补叫，补叫失败。 chair %ld call main failed.", static_cast<long>(chair));
        else if (s != bs && !(m_dwOptions & RULE_RECALL_OTHER_SUIT))
          KslLog(" 不允许反自己，反叫失败。 chair %ld call main failed.", static_cast<long>(chair));
      }
      // A joker call needs the rule and a card of every deck.
      const bool jokersMayCall = (m_dwOptions & RULE_JOKER_CALL) && k >= m_nDeckCount;
      if (k > bk) {
        accepted = s == 4 ? jokersMayCall : true;
      } else if (k == bk && k > 1) {
        if (s == 4)
          accepted = jokersMayCall && (bs < 4 || (bs == 4 && br < r));
        else
          accepted = (m_dwOptions & RULE_SUIT_OVERCALL) && CompareValues(s, bs) > 0;
      }
    }
    if (!accepted) {
      KslLog(" 反叫或者补叫失败。 chair %ld call main failed.", static_cast<long>(chair));
      return 0;
    }
  }

  m_nBestCaller = chair;
  TrumpCallRecord& call = m_Calls[chair];
  call = TrumpCallRecord{};
  call.nCard = request.nCard;
  call.nSuit = s;
  call.nRank = r;
  call.nCount = k;
  call.nSecondCard = request.nSecondCard;
  return 1;
}

std::int32_t CCardTable::FinishCalling() {
  if (m_nCallCount < m_nChairCount) return 0;
  if (m_nBestCaller == -1) {
    m_nTrumpSuit = RandomBelow(4);
    m_nCallExtra = 0;
  } else {
    m_nTrumpSuit = m_Calls[m_nBestCaller].nSuit;
    m_nCallExtra = m_Calls[m_nBestCaller].nCount;
    m_nFirstChair = GetBanker();
  }
  EndBottomPhase();
  SetCurrentChair(m_nFirstChair, m_nCallFinishTime);
  MoveBottomToBanker();
  return 1;
}

std::int32_t CCardTable::GetBanker() {
  return m_nBoutCount == 1 || (m_dwLastResultFlags & 0x2) ? m_nBestCaller : m_nFirstChair;
}

// ---- the bottom and exchange steps ----

std::int32_t CCardTable::OnBottomDone(const RequestHead* record) {
  if (!record || !AcceptChairRequest("OnBottomDone", *record, TS_WAITING_BURY_BOTTOM, true)) return 0;
  StartThrowPhase();
  SetCurrentChair(m_nFirstChair, m_nFirstThrowTime);
  AfterBottomDone(record);
  return 1;
}

void CCardTable::AfterBottomDone(const RequestHead*) {}

std::int32_t CCardTable::OnSetBottom(const CallRequest* request) {
  if (!request || !AcceptChairRequest("OnSetBottom", request->head, kBottomPhases, true)) return 0;
  // Judged as a call, on a copy.
  const CallRequest call = *request;
  if (!JudgeCall(call)) return 0;
  if (request->nSecondCard > 0) MoveBottomToBanker();
  OnExchange(request);
  OnExchangeDone(request);
  return 1;
}

std::uint32_t CCardTable::OnExchange(const CallRequest* request) {
  if (!request || !AcceptChairRequest("OnExchange", request->head, kBottomPhases, true)) return 0;
  if (request->nSecondCard != 0) {
    RemoveTableStatus(TS_FLAG_80);
    AddTableStatus(TS_WAITING_BURY_BOTTOM);
  }
  return m_dwStatus;
}

std::int32_t CCardTable::OnExchangeDone(const CallRequest* request) {
  if (!request || !AcceptChairRequest("OnExchangeDone", request->head, kBottomPhases, true)) return 0;
  const std::int32_t chair = request->head.nChairNO;
  if (request->nSecondCard == 0)
    SwitchCurrentChair(GetPrevChair(chair));
  else
    SetCurrentChair(chair, GetChairWaitSeconds(TS_WAITING_BURY_BOTTOM));
  return 1;
}

// ---- time-outs and message ids ----

std::int32_t CCardTable::IsChairTimedOut(std::int32_t chair) {
  if (!InChairArray(chair)) return 0;
  const std::int64_t elapsed = ElapsedSince(m_dwTurnStartTick);
  if (m_bChairSettled[chair]) return elapsed > 1000 ? 1 : 0;
  return elapsed > (static_cast<std::int64_t>(m_nFirstThrowTime) + 2) * 1000 ? 1 : 0;
}

std::int32_t CCardTable::IsGameMessageId(std::int32_t id) {
  return (id >= 19840324 && id <= 19840332) || (id >= 19840335 && id <= 19840341) ? 1 : 0;
}
