/*
 * Tests values one after another on a single NoticeCheck: each test returns the object, and a bad
 * value goes through Refuse, which keeps the first refusal. Reason turns that into text and
 * Verdict logs it. CheckCardsThrow chains the tests for one record and returns nothing, so its
 * caller has to ask the same object for the verdict.
 */
#include "cardtable/notice_checks.h"

#include <algorithm>

#include "platform/ksl_log.h"

std::string NoticeField::Text() const {
  std::string text = name ? name : "";
  if (index >= 0) text += "[" + std::to_string(index) + "]";
  if (member) text += std::string(".") + member;
  return text;
}

NoticeCheck& NoticeCheck::Refuse(std::string field, std::int32_t value, std::string allowed) {
  // Passed() means that field_ is empty, so a refusal under an empty name would count as a pass.
  if (!Passed()) return *this;
  field_ = std::move(field);
  value_ = value;
  allowed_ = std::move(allowed);
  return *this;
}

NoticeCheck& NoticeCheck::Chair(const NoticeField& field, std::int32_t value, bool noneAllowed) {
  if ((value >= 0 && value < chairs_) || (noneAllowed && value == kNone)) return *this;
  return Refuse(field.Text(), value,
                (noneAllowed ? "-1 or " : "") + std::string("a chair 0..") + std::to_string(chairs_ - 1));
}

NoticeCheck& NoticeCheck::Card(const NoticeField& field, CardId value, bool noneAllowed) {
  if ((value >= 0 && value < cards_) || (noneAllowed && value == kNone)) return *this;
  return Refuse(field.Text(), value,
                (noneAllowed ? "-1 or " : "") + std::string("a card 0..") + std::to_string(cards_ - 1));
}

NoticeCheck& NoticeCheck::Cards(const NoticeField& field, std::span<const CardId> ids, bool noneAllowed) {
  for (std::size_t i = 0; i < ids.size() && Passed(); ++i) {
    const CardId id = ids[i];
    if ((id >= 0 && id < cards_) || (noneAllowed && id == kNone)) continue;
    // The temporary text lives until this statement ends, so its c_str() holds for the whole call.
    // Names are built only for an id that fails.
    Card(NoticeField((field.Text() + "[" + std::to_string(i) + "]").c_str()), id, noneAllowed);
  }
  return *this;
}

NoticeCheck& NoticeCheck::Within(const NoticeField& field, std::int32_t value, std::int32_t low, std::int32_t high) {
  if (value >= low && value <= high) return *this;
  // An upper limit of INT32_MAX is left out of the text, so a count refused by NotNegative reads
  // "allowed 0..".
  return Refuse(field.Text(), value,
                std::to_string(low) + ".." + (high == INT32_MAX ? std::string() : std::to_string(high)));
}

std::string NoticeCheck::Reason() const {
  if (Passed()) return {};
  return field_ + " = " + std::to_string(value_) + " (allowed " + allowed_ + ")";
}

bool NoticeCheck::Verdict() const {
  if (Passed()) return true;
  KslLog("notice %u refused: %s", static_cast<unsigned>(id_), Reason().c_str());
  return false;
}

void CheckCardsThrow(NoticeCheck& c, const CardsThrow& t) {
  // The chain does not stop at a refused count, so the span needs a valid length of its own: a
  // count of -1 would otherwise become a huge size.
  const std::int32_t n = std::clamp(t.block.nCount, 0, THROW_CARDS);
  c.Chair("nChairNO", t.nChairNO)
      .Within("nThrowIndex", t.nThrowIndex, 0, c.Chairs() - 1)
      .Chair("nNextChair", t.nNextChair)
      .Flag("bTrickComplete", t.bTrickComplete)
      .Chair("nWinner", t.nWinner, !t.bTrickComplete)
      .NotNegative("nTrickPoints", t.nTrickPoints)
      .Within("nNextTime", t.nNextTime, -1, NOTICE_MAX_SECONDS)
      .Within("nCount", t.block.nCount, 1, THROW_CARDS)
      .Cards("nCards", std::span<const CardId>(t.block.nCards, static_cast<std::size_t>(n)), false);
}
