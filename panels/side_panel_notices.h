// The table notices and chat lines the side panel writes into the chat box,
// as markup texts made from the notice records. Every name and every text a
// peer sent is quoted before it enters markup (a server text is the
// server's own markup and stays); every field is read inside the record.
#pragma once

#include <cstdint>
#include <string>

#include "frame/notice_body.h"
#include "port/clock.h"

// What the lines need to know about the people at the table.
class CNoticePeople {
 public:
  virtual ~CNoticePeople() = default;
  virtual std::int32_t GetUserID() const = 0;
  // The name with a second name in brackets; the plain user name.
  virtual std::string GetUserDisplayName(std::int32_t userId) const = 0;
  virtual std::string GetUserNameByID(std::int32_t userId) const = 0;
  // Flag 0x1 (member icon, longer chat) and flag 0x1000 (privileged).
  virtual bool HasUserFlagBit0(std::int32_t userId) const = 0;
  virtual bool IsMemberUser(std::int32_t userId) const = 0;
  // A seated player of a random-table room.
  virtual bool IsRandomTableSeated() const = 0;
  virtual std::int32_t GetTableNO() const = 0;
  virtual std::int32_t GetChairCount() const = 0;
  virtual std::int32_t GetBaseSilver() const = 0;
  // The chat colours (settings 50013 own name, 50014 others' names, 50015
  // others' text).
  virtual std::int32_t OwnNameColour() const = 0;
  virtual std::int32_t NameColour() const = 0;
  virtual std::int32_t TextColour() const = 0;
};

// Record sizes for records handed over without a length.
constexpr std::size_t kUserRecordSize = 320;
constexpr std::size_t kSilverRecordSize = 24;

namespace side_notices {

// Player and onlooker arrivals and departures (user record); `enter` picks
// the verb. Onlookers with flag 0x1000 come and go without a line (empty).
std::string PlayerMoved(const CNoticePeople& people, const NoticeBody& user, bool enter);
std::string LookerMoved(const CNoticePeople& people, const NoticeBody& user, bool enter);
std::string RandomTable(const CNoticePeople& people);
std::string TableChanged(const CNoticePeople& people);
// The silver line (empty for an unknown kind) and the base-silver line when
// the record's base is above 0 and differs from the game's.
std::string Silver(const CNoticePeople& people, const NoticeBody& record);
std::string SystemText(const NoticeBody& record);
std::string LotteryState(const CNoticePeople& people, const NoticeBody& record, bool second);
std::string LotteryResult(const NoticeBody& record);
std::string LotteryBroadcast(const NoticeBody& record);
// Lines of the amulet notice, one per chair that got points back.
std::string Amulet(const CNoticePeople& people, const NoticeBody& record);
// Another player's chat message; a chat line notice (kind 2 server text, kind
// 8 chat; empty for others and for an unknown sender).
std::string ChatFrom(const CNoticePeople& people, const NoticeBody& record);
std::string ChatLine(const CNoticePeople& people, const NoticeBody& record);
// The screenshot's file name ("game_user_year_monthday_hhmmss" in decimal
// without leading zeros) and its notice: the link to the folder only when
// the picture was written, else a failure line.
std::string ScreenshotFileName(const std::string& game, std::int32_t userId, const port::LocalTime& t);
std::string ScreenshotLine(const std::string& folder, bool saved);
// The own line as shown at once in stand-alone mode.
std::string OwnChat(const CNoticePeople& people, const std::string& text);

}  // namespace side_notices

// The flood guard of the own chat: one line per interval (unsigned tick
// difference, so it survives the tick count's wrap).
class CChatGuard {
 public:
  static constexpr std::uint32_t kInterval = 2000;
  // Whether a line may go at `now`; when it may, `now` is remembered.
  bool Pass(std::uint32_t now) {
    if (now - last_ < kInterval) return false;
    last_ = now;
    return true;
  }
  std::uint32_t Last() const { return last_; }

 private:
  std::uint32_t last_ = 0;
};

// The own chat cut to the limit (60 bytes, 250 for a member with flag 0x1),
// at the last whole GBK character within it.
std::string CutOwnChat(const std::string& text, std::size_t limit);
