// The side panel's notice lines from any record bytes: every line is made
// without reading past the record (the copy is exactly the record's size).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "panels/side_panel_notices.h"

namespace {

class People : public CNoticePeople {
 public:
  std::int32_t GetUserID() const override { return 1; }
  std::string GetUserDisplayName(std::int32_t id) const override { return GetUserNameByID(id); }
  std::string GetUserNameByID(std::int32_t id) const override { return id & 1 ? "<e=x>n#" : ""; }
  bool HasUserFlagBit0(std::int32_t id) const override { return id & 2; }
  bool IsMemberUser(std::int32_t id) const override { return id & 4; }
  bool IsRandomTableSeated() const override { return false; }
  std::int32_t GetTableNO() const override { return 0; }
  std::int32_t GetChairCount() const override { return 8; }
  std::int32_t GetBaseSilver() const override { return 1; }
  std::int32_t OwnNameColour() const override { return 1; }
  std::int32_t NameColour() const override { return 2; }
  std::int32_t TextColour() const override { return 3; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact copy: the sanitizer sees any read past the record.
  const std::vector<std::uint8_t> copy(data, data + size);
  const NoticeBody body(copy.data(), copy.size());
  const People people;
  std::string all;
  for (bool flag : {false, true}) {
    all += side_notices::PlayerMoved(people, body, flag);
    all += side_notices::LookerMoved(people, body, flag);
    all += side_notices::LotteryState(people, body, flag);
  }
  all += side_notices::Silver(people, body);
  all += side_notices::SystemText(body);
  all += side_notices::LotteryResult(body);
  all += side_notices::LotteryBroadcast(body);
  all += side_notices::Amulet(people, body);
  all += side_notices::ChatFrom(people, body);
  all += side_notices::ChatLine(people, body);
  all += CutOwnChat(std::string(copy.begin(), copy.end()), 60);
  return all.size() == static_cast<std::size_t>(-1);
}
