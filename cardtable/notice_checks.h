// NoticeCheck: the values of a server notice checked against the table
// before anything is taken from it: chairs of the table, card ids of the two
// decks, counts within their lists and numbers within their ranges. The
// first value out of its range is kept; Verdict logs it with the notice's id
// and the field's name, and the handler then drops the notice whole, so a
// refused notice changes nothing.
//
// Every check passes -1 only where it is told that -1 means "none".
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string>

#include "rules/card_functions.h"
#include "rules/pemk_records.h"

// A field's name, written out only when its value is refused:
// "name", "name[index]" or "name[index].member".
struct NoticeField {
  NoticeField(const char* fieldName) : name(fieldName) {}  // NOLINT: a plain name converts
  NoticeField(const char* fieldName, std::int32_t fieldIndex, const char* memberName = nullptr)
      : name(fieldName), index(fieldIndex), member(memberName) {}
  std::string Text() const;

  const char* name;
  std::int32_t index = -1;
  const char* member = nullptr;
};

class NoticeCheck {
 public:
  static constexpr std::int32_t kNone = -1;

  // `chairs`: the table's chair count (chairs 0 .. chairs - 1); `cards`:
  // the cards in play (ids 0 .. cards - 1).
  NoticeCheck(std::uint32_t noticeId, std::int32_t chairs, std::int32_t cards)
      : id_(noticeId), chairs_(chairs), cards_(cards) {}

  // A chair of the table; with `noneAllowed` also -1.
  NoticeCheck& Chair(const NoticeField& field, std::int32_t value, bool noneAllowed = false);
  // A card in play; with `noneAllowed` also -1.
  NoticeCheck& Card(const NoticeField& field, CardId value, bool noneAllowed = false);
  // Each id of the list, named field[i] (field...[i] after an indexed name).
  NoticeCheck& Cards(const NoticeField& field, std::span<const CardId> ids, bool noneAllowed);
  // A value within low..high.
  NoticeCheck& Within(const NoticeField& field, std::int32_t value, std::int32_t low, std::int32_t high);
  // A count or an amount that is never negative.
  NoticeCheck& NotNegative(const NoticeField& field, std::int32_t value) { return Within(field, value, 0, INT32_MAX); }
  // 0 or 1.
  NoticeCheck& Flag(const NoticeField& field, std::int32_t value) { return Within(field, value, 0, 1); }

  bool Passed() const { return field_.empty(); }
  // "field = value (allowed ...)" of the first value refused; empty when all passed.
  std::string Reason() const;
  // True when every value passed; else logs the refusal and answers false.
  bool Verdict() const;

  std::uint32_t NoticeId() const { return id_; }
  std::int32_t Chairs() const { return chairs_; }

 private:
  NoticeCheck& Refuse(std::string field, std::int32_t value, std::string allowed);

  std::uint32_t id_;
  std::int32_t chairs_;
  std::int32_t cards_;
  std::string field_;
  std::int32_t value_ = 0;
  std::string allowed_;
};

// The longest clock any notice may set, in seconds.
constexpr std::int32_t NOTICE_MAX_SECONDS = 3600;

// A throw as it is announced (its count already read as 1 to 64): the
// thrower and the next chair of the table, its place in the trick, the
// winner (-1 before the trick is complete), the points and the next clock
// (-1 when the round is over), and each card thrown.
void CheckCardsThrow(NoticeCheck& check, const CardsThrow& record);
