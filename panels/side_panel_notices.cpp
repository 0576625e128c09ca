/*
 * Turns raw notice records and local events into rich-text lines for the side panel. Fields are
 * read from a record by byte offset, and CNoticePeople supplies names, roles, colours and the own
 * user's table. Several builders return an empty string when a record is too short or calls for no
 * line, so callers must expect that. Names and chat from users are quoted before they enter the
 * markup, while text the server composed is passed on with its own markup. The functions keep no
 * state between calls.
 */
#include "panels/side_panel_notices.h"

#include <algorithm>

#include "engine/widgets/rich_text_quote.h"
#include "platform/framework_utils.h"
#include "port/text.h"

namespace side_notices {
namespace {

constexpr int kRed = 255;
constexpr int kLookerColour = 2906200;
constexpr const char* kMemberIcon = " <m=zv青晶>";
constexpr const char* kPrivilegedStyle = "<c=255,e=b,s=240>";

// Text fields: to the next field or a sensible end.
constexpr std::size_t kNameField = 32;
constexpr std::size_t kTextField = 512;

std::string Quoted(const std::string& s) { return QuoteRichText(s); }
std::string QuotedText(const NoticeBody& b, std::size_t offset, std::size_t field) {
  return QuoteRichText(b.Text(offset, field));
}
std::string DisplayName(const CNoticePeople& p, std::int32_t id) { return Quoted(p.GetUserDisplayName(id)); }

}  // namespace

std::string PlayerMoved(const CNoticePeople& p, const NoticeBody& user, bool enter) {
  if (!user.Has(0, 4)) return {};
  const std::string name = DisplayName(p, user.Word(0));
  const char* verb = enter ? "进入" : "离开";
  // With random tables, or a record that ends before byte 144, the line leaves out the table
  // number.
  if (p.IsRandomTableSeated() || !user.Has(140, 4))
    return FormatText(" <c=%d>%s%s \r\n", kRed, name.c_str(), verb);
  // The table number is a peer's word: count from one without overflowing.
  const long long table = static_cast<long long>(user.Word(140)) + 1;
  return FormatText(" <c=%d>%s%s第%lld桌 \r\n", kRed, name.c_str(), verb, table);
}

std::string LookerMoved(const CNoticePeople& p, const NoticeBody& user, bool enter) {
  // Users for whom IsMemberUser holds come and go as onlookers without a line.
  if (!user.Has(0, 4) || p.IsMemberUser(user.Word(0))) return {};
  return FormatText(enter ? " <c=%d>%s进入旁观 \r\n" : " <c=%d>%s退出旁观 \r\n", kLookerColour,
                    DisplayName(p, user.Word(0)).c_str());
}

std::string RandomTable(const CNoticePeople& p) {
  if (p.IsRandomTableSeated()) return " <c=255>随机分桌成功，游戏开始\r\n";
  // Table numbers count from zero inside the program and from one on screen: 4 is shown as 5.
  return FormatText(" <c=255>您已经被随机分配到第%d桌\r\n", p.GetTableNO() + 1);
}

std::string TableChanged(const CNoticePeople& p) {
  return FormatText(" <c=255>您已经被换到第%d桌\r\n", p.GetTableNO() + 1);
}

std::string Silver(const CNoticePeople& p, const NoticeBody& r) {
  // The last word read starts at byte 20, so 24 bytes cover the fields used below.
  if (!r.Has(0, 24)) return {};
  const std::string name = Quoted(p.GetUserNameByID(r.Word(0)));
  const std::int32_t amount = r.Word(12), now = r.Word(16), base = r.Word(20);
  std::string line;
  // The word at byte 8 selects the sentence. An unknown kind adds none, but the base silver line
  // below can still follow.
  switch (r.Word(8)) {
    case 1:
      line = FormatText(" <z=zv系统通知> <c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n",
                        name.c_str(), amount, now);
      break;
    case 2:
      line = FormatText(" <z=zv系统通知> <c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n",
                        name.c_str(), amount, now);
      break;
    case 3:
      line = FormatText(" <z=zv系统通知> <c=255>%s<>领取了低保到%s, 共<c=255>%d<>两银子 \r\n", name.c_str(), "游戏",
                        amount);
      break;
    case 4:
      line = FormatText(" <z=zv系统通知> <c=255>%s<>领取了<c=255>%d<>两银子奖励到游戏, 现有<c=255>%d<>两银子 \r\n",
                        name.c_str(), amount, now);
      break;
    default: break;
  }
  // Reported only when positive and different from the known base. The new base is not stored
  // here, so the line repeats with further notices until GetBaseSilver returns the new value. For
  // example, kind 1 with base 100 against a known 50 gives two lines.
  if (base > 0 && base != p.GetBaseSilver()) line += FormatText(" <z=zv系统通知> 当前基础银为<c=255>%d<>两 \r\n", base);
  return line;
}

std::string SystemText(const NoticeBody& r) {
  // The server's own markup: kept as it is.
  return FormatText(" <z=zv系统通知> %s\r\n", r.Text(16, kTextField).c_str());
}

std::string LotteryState(const CNoticePeople& p, const NoticeBody& r, bool second) {
  // The two record kinds hold their text at different offsets. A text that is present is returned
  // as it is, and the figures are used only without one.
  const std::size_t textAt = second ? 24 : 40;
  const std::string text = r.Text(textAt, kTextField);
  if (!text.empty()) return text;
  // {notice user, remaining, played, per draw, maximum, used} by record.
  const std::size_t first[6] = {0, 4, 8, 12, 16, 20};
  // Same meanings in the same order as in first, but at this record's offsets: the remaining count
  // is at byte 12 here and at byte 4 there.
  const std::size_t other[6] = {0, 12, 16, 8, 4, 20};
  const std::size_t* at = second ? other : first;
  return FormatText("myID=%d, ntfID=%d, \r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n", p.GetUserID(),
                    r.Word(at[0]), r.Word(at[1]), r.Word(at[2]), r.Word(at[3]), r.Word(at[4]), r.Word(at[5]));
}

std::string LotteryResult(const NoticeBody& r) {
  const std::int32_t result = r.Word(4), amount = r.Word(8);
  const std::string prize = QuotedText(r, 32, 16);
  // A negative result, or zero with no amount, shows the prize text alone as a system notice,
  // without the counts.
  if (result < 0 || (result == 0 && amount == 0)) return FormatText(" <z=zv系统通知> %s\r\n", prize.c_str());
  const std::string code = QuotedText(r, 48, kNameField);
  // The arguments follow the sentence, not the record: the used count is printed last but lies at
  // byte 16, before the played count at 20.
  const std::string counts = FormatText("剩余次数：%d, 已玩局数:%d, 多少局一抽=%d, 最大次数=%d, 已使用=%d\r\n", r.Word(12),
                                        r.Word(20), r.Word(24), r.Word(28), r.Word(16));
  // A prize without a code is shown with its amount, one with a code shows the code instead.
  if (code.empty()) return FormatText("抽中%s%d\r\n", prize.c_str(), amount) + counts;
  return FormatText("抽中%s, 代号%s\r\n", prize.c_str(), code.c_str()) + counts;
}

std::string LotteryBroadcast(const NoticeBody& r) {
  // Other values of this word produce no line.
  if (r.Word(16) != 1) return {};
  return FormatText(" <z=zv系统通知> 收到广播[抽奖]\r\n来自:%s, 信息:%s\r\n", QuotedText(r, 20, 32).c_str(),
                    QuotedText(r, 52, kTextField).c_str());
}

std::string Amulet(const CNoticePeople& p, const NoticeBody& r) {
  if (!r.Has(0, 4) || !(r.Word(0) & 0x1)) return {};
  std::string lines;
  // The record has eight id slots from byte 4, followed by the points from byte 36. A ninth chair
  // would read the first points word as a user id, so the count is held to 8.
  const std::int32_t chairs = std::clamp(p.GetChairCount(), 0, 8);
  for (std::int32_t chair = 0; chair < chairs; ++chair) {
    // Chair 2 has its id at byte 12 and its points at byte 44.
    const std::size_t idAt = 4 + 4 * static_cast<std::size_t>(chair), pointsAt = idAt + 32;
    // A record that ends early stops the loop and keeps the lines built so far, whereas an
    // unsuitable chair below is merely skipped.
    if (!r.Has(pointsAt, 4)) break;
    const std::int32_t user = r.Word(idAt), points = r.Word(pointsAt);
    if (!p.HasUserFlagBit0(user) || points <= 0) continue;
    lines += FormatText(" <m=zv青晶><c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n", p.NameColour(),
                        Quoted(p.GetUserNameByID(user)).c_str(), p.NameColour(), kRed, points);
  }
  return lines;
}

std::string ChatFrom(const CNoticePeople& p, const NoticeBody& r) {
  if (!r.Has(0, 4)) return {};
  const std::int32_t sender = r.Word(0);
  const std::string prefix = std::string(p.HasUserFlagBit0(sender) ? kMemberIcon : "") +
                             FormatText("<c=%d>", p.NameColour());
  // The privileged style replaces the normal text colour; it is not added to it.
  const std::string style = p.IsMemberUser(sender) ? kPrivilegedStyle : FormatText("<c=%d>", p.TextColour());
  return FormatText("%s%s说: %s%s\n", prefix.c_str(), Quoted(p.GetUserNameByID(sender)).c_str(), style.c_str(),
                    QuoteChatText(r.Text(48, kTextField)).c_str());
}

std::string ChatLine(const CNoticePeople& p, const NoticeBody& r) {
  if (!r.Has(0, 12)) return {};
  // Kind 2 is text from the server and is returned unquoted; kind 8 is a user's chat, built below;
  // other kinds give no line.
  const std::int32_t kind = r.Word(8);
  if (kind == 2) return r.Text(36, kTextField);  // the server's text
  if (kind != 8) return {};
  const std::int32_t sender = r.Word(0);
  const std::string name = p.GetUserNameByID(sender);
  // A sender whose name is unknown is dropped, since the line would have no speaker.
  if (name.empty()) return {};
  const char* icon = p.HasUserFlagBit0(sender) ? kMemberIcon : "";
  const char* style = p.IsMemberUser(sender) ? kPrivilegedStyle : "";
  const std::string text = QuoteChatText(r.Text(36, kTextField));
  // The user's own words come back from the server too and get the own wording and colour. Neither
  // form ends in a line break, unlike the line from ChatFrom.
  if (sender == p.GetUserID()) return FormatText("%s<c=%d>我说: %s%s", icon, p.OwnNameColour(), style, text.c_str());
  return FormatText("%s<c=%d>%s说: %s%s", icon, p.NameColour(), Quoted(name).c_str(), style, text.c_str());
}

std::string ScreenshotFileName(const std::string& game, std::int32_t userId, const port::LocalTime& t) {
  // Month with day and the time are each packed into one number without leading zeros: month 3,
  // day 5 gives 305, and 9:07:03 gives 90703.
  return FormatText("%s_%d_%d%d_%d", game.c_str(), userId, t.year, t.month * 100 + t.day,
                    t.hour * 10000 + t.minute * 100 + t.second);
}

std::string ScreenshotLine(const std::string& folder, bool saved) {
  if (!saved) return " <z=zv系统通知><c=255> 游戏截图保存失败<c=255>\r\n";
  return FormatText(" <z=zv系统通知><c=255> 游戏截图已保存到<url_text=%s,临时目录><c=255>\r\n", folder.c_str());
}

// Made from the locally typed text, not from a record, so the speaker is the own user and no
// length check is needed.
std::string OwnChat(const CNoticePeople& p, const std::string& text) {
  const std::int32_t me = p.GetUserID();
  const std::string style = p.IsMemberUser(me) ? kPrivilegedStyle : FormatText("<c=%d>", p.OwnNameColour());
  return FormatText("%s<c=%d>我说: %s%s<><>\r\n", p.HasUserFlagBit0(me) ? kMemberIcon : "", p.OwnNameColour(),
                    style.c_str(), QuoteChatText(text).c_str());
}

}  // namespace side_notices

std::string CutOwnChat(const std::string& text, std::size_t limit) {
  const std::string_view view(text.c_str());  // up to the first NUL
  // The length comes from GbkCutLength and not directly from limit, because a GBK character can
  // take two bytes and a plain cut could leave half of one. The result is a copy, as the view is
  // valid only while text lives.
  return std::string(view.substr(0, port::GbkCutLength(view, limit)));
}
