#include "tools/skin_builder/manifest.h"

namespace skin {

namespace {

// ---- Item makers ---------------------------------------------------------------

constexpr std::uint32_t kGreen = 0x2E7D4F, kBlue = 0x2F5F9F, kRed = 0xB03A2E, kGold = 0xC89B2C, kGrey = 0x5A6470,
                        kBrown = 0x7A5230, kPurple = 0x6A4C93;

SkinItem Item(std::string name, ItemKind kind, int w = 0, int h = 0, int frames = 1, std::string caption = "",
              std::uint32_t colour = 0, std::string ext = "") {
  return {std::move(name), kind, w, h, frames, std::move(caption), colour, std::move(ext)};
}
SkinItem Btn(std::string name, std::string caption, int w = 72, int h = 30, std::uint32_t colour = kBlue) {
  return {std::move(name), ItemKind::Button, w, h, 4, std::move(caption), colour, ""};
}
SkinItem Pic(std::string name, int w, int h, std::string caption = "", std::uint32_t colour = kGreen, int frames = 1) {
  return {std::move(name), ItemKind::Panel, w, h, frames, std::move(caption), colour, ""};
}
SkinItem Tile(std::string name, int w, int h, std::uint32_t colour) {
  return {std::move(name), ItemKind::Pattern, w, h, 1, "", colour, ""};
}
SkinItem Anim(std::string name, int w, int h, std::string caption = "", int frames = 8, std::uint32_t colour = kGold) {
  return {std::move(name), ItemKind::Animation, w, h, frames, std::move(caption), colour, ""};
}
SkinItem Dig(std::string name, int h, std::uint32_t colour, std::string extra = "") {
  return {std::move(name), ItemKind::Digits, 0, h, 10, std::move(extra), colour, ""};
}
SkinItem Glyphs(std::string name, std::string chars, int h, std::uint32_t colour) {
  return {std::move(name), ItemKind::Glyphs, 0, h, 0, std::move(chars), colour, ""};
}
SkinItem Snd(std::string name) { return Item(std::move(name), ItemKind::Effect); }

// ---- The packages ----------------------------------------------------------------

// Window frame, chrome, match and system boxes, side-panel bars.
SkinPackage FramePackage() {
  SkinPackage p{"frame.qmr", {}};
  auto& v = p.items;
  for (const char* n : {"Frame_Top", "Frame_Bottom"}) v.push_back(Pic(n, 64, 28, "", kGreen));
  for (const char* n : {"Frame_Left", "Frame_Right"}) v.push_back(Pic(n, 6, 64, "", kGreen));
  v.push_back(Pic("FramePatternLeft", 120, 28, "", 0x24603D));
  v.push_back(Tile("FramePatternMiddle", 32, 28, 0x2A6B45));
  v.push_back(Pic("FramePatternRight", 120, 28, "", 0x24603D));
  v.push_back(Btn("btnFrameClose", "×", 26, 22, kRed));
  v.push_back(Btn("btnFrameMax", "□", 26, 22));
  v.push_back(Btn("btnFrameFit", "▣", 26, 22));
  v.push_back(Btn("btnFrameMin", "－", 26, 22));
  v.push_back(Btn("btnHelp2", "帮助", 44, 22));
  v.push_back(Btn("btnShop2", "商城", 44, 22));
  v.push_back(Btn("btnSet2", "设置", 44, 22));
  v.push_back(Pic("GameIcon", 32, 32, "升", kRed));
  v.push_back(Pic("左右分隔条_bg", 8, 64, "", kGrey));
  v.push_back(Btn("箭头左", "<", 8, 40, kGrey));
  v.push_back(Btn("箭头右", ">", 8, 40, kGrey));
  // Frame boxes and match pictures.
  v.push_back(Pic("bit_SureQuit", 300, 160, "确定要退出吗？", kBrown));
  v.push_back(Pic("bit_systemboard", 320, 180, "", kBrown));
  for (const char* n : {"bit_MatchEnd", "bit_MatchLate", "bit_MatchStarted", "bit_SelfCancel", "bit_SystemCancel",
                        "bit_SystemRejected", "bit_WaitSignUpCheck", "bit_Washout"})
    v.push_back(Pic(n, 260, 90, n + 4, kPurple));
  v.push_back(Pic("bit_playerdetail", 240, 300, "", kBrown));
  v.push_back(Anim("bit_Duan", 32, 32, "段", 1, kGold));
  for (const char* n : {"animation_WaitArrangeTable", "animation_WaitCaclRank", "animation_WaitFinal",
                        "animation_MatchBegin", "animation_MatchEnd", "animation_NoSignUp"})
    v.push_back(Anim(n, 160, 80, "请稍候", 8, kGold));
  v.push_back(Dig("digit_waitmatchstart", 20, 0xFFE080));
  v.push_back(Dig("digit_MatchRank", 28, 0xFFD040));
  v.push_back(Glyphs("word_waitmatchstart", "比赛倒计时:天时分秒小报名费银两珑贝", 20, 0xFFE080));
  v.push_back(Glyphs("word_washturn", "定局淘汰第轮", 20, 0xFFE080));
  v.push_back(Glyphs("word_resttable", "还有桌游戏中前名晋级，", 20, 0xFFE080));
  v.push_back(Glyphs("char_名", "名", 28, 0xFFD040));
  v.push_back(Glyphs("char_第", "第", 28, 0xFFD040));
  v.push_back(Btn("btn_Award", "领奖", 72, 30, kGold));
  v.push_back(Btn("btn_ExChange", "兑换", 72, 30, kGold));
  v.push_back(Btn("btn_buycharacter", "购买", 60, 24, kGold));
  v.push_back(Btn("btn_redcrossEx", "×", 20, 20, kRed));
  v.push_back(Btn("btn_giveup", "退赛", 72, 30, kRed));
  v.push_back(Btn("btn_signup", "报名", 72, 30, kGreen));
  // In-scene message and notice boxes.
  v.push_back(Pic("系统信息框模板", 60, 60, "", kBrown));
  v.push_back(Btn("系统信息框_关闭", "×", 20, 20, kRed));
  v.push_back(Btn("系统信息框_取消", "取消", 72, 28));
  v.push_back(Btn("系统信息框_确定", "确定", 72, 28));
  v.push_back(Pic("系统通知框模板", 60, 60, "", kBrown));
  v.push_back(Pic("系统通知框_头像背景", 56, 56, "", kGrey));
  v.push_back(Btn("系统通知框_按钮", "", 72, 28));
  // The replay bar.
  v.push_back(Pic("Rep_bitBoard", 400, 40, "", kGrey));
  v.push_back(Pic("Rep_Rrogressbar", 200, 8, "", kGold));
  for (auto [n, c] : {std::pair{"Rep_btnNextStep", "下一步"}, {"Rep_btnOpenFile", "打开"}, {"Rep_btnPlay", "播放"},
                      {"Rep_btnPreStep", "上一步"}, {"Rep_btnReset", "重播"}, {"Rep_btnStop", "停止"}})
    v.push_back(Btn(n, c, 52, 26));
  // Side panel bars, lists and scroll bars.
  v.push_back(Pic("SystemOperateBar", 250, 30, "", kGreen));
  v.push_back(Pic("SystemMatchListBar", 250, 200, "", kGreen));
  v.push_back(Pic("SystemUserListBar", 250, 24, "", kGreen));
  v.push_back(Pic("bit_SystemBar", 250, 20, "", 0x3C8A5C, 3));
  v.push_back(Pic("UserListBlock", 250, 22, "", 0xDDEFE3, 3));
  v.push_back(Pic("MatchListBlock", 250, 22, "", 0xDDEFE3, 6));
  v.push_back(Pic("SystemDivide", 2, 18, "", kGrey));
  v.push_back(Pic("bitDivision", 250, 4, "", kGrey));
  v.push_back(Pic("bitHistoryTitle", 250, 22, "历史记录", kGreen));
  v.push_back(Pic("jf_line", 250, 2, "", kGrey));
  v.push_back(Pic("bit_LookOn", 20, 20, "看", kBlue));
  v.push_back(Pic("帅哥", 16, 16, "男", kBlue));
  v.push_back(Pic("美女", 16, 16, "女", kRed));
  v.push_back(Pic("滚动角", 16, 16, "", kGrey));
  v.push_back(Dig("digitUserRank", 12, 0x203040));
  v.push_back(Dig("digitUserRest", 12, 0x203040));
  for (const char* n : {"btnAdvertTab", "btnDepositTab", "btnScoreTab"}) v.push_back(Btn(n, "", 82, 24, kGreen));
  for (const char* n : {"ScrollBar_HorzBack", "ScrollBar_VertBack"}) v.push_back(Pic(n, 16, 16, "", 0xC8D8CC));
  for (const char* n : {"ScrollBar_HorzPattern", "ScrollBar_VertPattern"}) v.push_back(Tile(n, 16, 16, 0xB8CCBE));
  v.push_back(Btn("ScrollBar_HorzBtn", "", 24, 16, kGrey));
  v.push_back(Btn("ScrollBar_VertBtn", "", 16, 24, kGrey));
  v.push_back(Btn("ScrollBar_HorzLeftBtn", "<", 16, 16, kGrey));
  v.push_back(Btn("ScrollBar_HorzRightBtn", ">", 16, 16, kGrey));
  v.push_back(Btn("ScrollBar_VertUpBtn", "^", 16, 16, kGrey));
  v.push_back(Btn("ScrollBar_VertDownBtn", "v", 16, 16, kGrey));
  // System bar buttons, the safe box and the quick silver menu.
  v.push_back(Btn("zv保险箱按钮", "保险箱", 54, 22));
  v.push_back(Btn("zv截屏按钮", "截屏", 44, 22));
  v.push_back(Btn("zv投诉按钮", "投诉", 44, 22));
  v.push_back(Btn("zv清屏按钮", "清屏", 44, 22));
  v.push_back(Btn("系统栏划银按钮", "划银", 44, 22));
  v.push_back(Pic("保险箱图标", 16, 16, "箱", kGold));
  v.push_back(Pic("快速设银图标", 16, 16, "银", kGold));
  v.push_back(Pic("保险箱广告", 200, 60, "保险箱", kGold));
  v.push_back(Btn("保险箱按钮", "保险箱", 72, 26, kGold));
  v.push_back(Pic("保险箱框线", 200, 2, "", kGrey));
  // Frame sounds.
  for (const char* n : {"SndTouchButton", "SndHitButton", "SndHi", "SndFa", "SndSelectBlock", "snd_msg",
                        "snd_ArrageTable", "snd_dang", "Snd_GameStart", "Snd_GameWin"})
    v.push_back(Snd(n));
  return p;
}

// The table: cards, table pictures, buttons, digits, boxes, sounds, music.
SkinPackage CommonPackage() {
  SkinPackage p{"common.qmr", {}};
  auto& v = p.items;
  for (auto [w, h] : {std::pair{50, 68}, {71, 96}, {82, 110}, {98, 132}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    v.push_back(Item("牌正面" + size, ItemKind::CardFaces, w, h, 54));
    v.push_back(Item("牌背面" + size, ItemKind::CardBack, w, h, 1));
  }
  v.push_back(Item("牌角", ItemKind::CardCorners, 24, 32, 54));
  v.push_back(Item("牌_标记", ItemKind::CardMark, 14, 14, 1));
  // Table cloth and pictures.
  v.push_back(Tile("TablePatten", 64, 64, 0x1F6B3A));
  v.push_back(Pic("TableHalo", 420, 260, "", 0x2E8A4E));
  for (const char* n : {"TableCornerLT", "TableCornerRT", "TableCornerLB", "TableCornerRB"})
    v.push_back(Pic(n, 48, 48, "", 0x17552D));
  v.push_back(Tile("bit_BkgPattern", 64, 64, 0x1F6B3A));
  v.push_back(Pic("slogan", 260, 26, "升级 · 快乐每一局", 0x17552D));
  v.push_back(Anim("waitsolo", 220, 40, "正在为您寻找对手", 8, 0xFFE080));
  v.push_back(Pic("PlayerBoardSmall", 190, 60, "", kBrown, 6));
  v.push_back(Pic("Player_MatchScore", 80, 20, "", kPurple));
  v.push_back(Pic("chat", 160, 60, "", 0xF5F0DC, 5));
  v.push_back(Pic("等待玩家准备", 200, 36, "等待玩家准备", kBrown));
  for (const char* n : {"请选择花色，进行亮牌", "等待玩家反主", "等待庄家扣底", "等待玩家捡底", "无人亮主，重新发牌"})
    v.push_back(Pic(n, 240, 36, n, kBrown));
  // Buttons of the table.
  v.push_back(Btn("btn_StartGame", "开始", 96, 36, kGreen));
  v.push_back(Btn("btnThrow", "出牌", 80, 32, kGreen));
  v.push_back(Btn("btnRemind", "提示", 80, 32));
  v.push_back(Btn("btnSetBottom", "扣底", 80, 32));
  v.push_back(Btn("btnExchange", "换牌", 80, 32));
  v.push_back(Btn("btnNotExchange", "不换", 80, 32));
  v.push_back(Btn("btn_埋底", "埋底", 80, 32, kGreen));
  v.push_back(Btn("button_bj", "不捡", 80, 32));
  v.push_back(Btn("button_jd", "捡底", 80, 32, kGreen));
  v.push_back(Btn("button_d", "敦", 64, 28, kPurple));
  v.push_back(Btn("button_jmd", "姊妹对", 64, 28, kPurple));
  v.push_back(Btn("button_xwz", "小蚊子", 64, 28, kPurple));
  v.push_back(Btn("btn_KanDi", "看底", 64, 28, kGrey));
  v.push_back(Btn("btn_LastThrow", "上轮", 64, 28, kGrey));
  v.push_back(Btn("btn_KanFen", "看分", 64, 28, kGrey));
  v.push_back(Btn("btn_AutoPlay", "托管", 64, 28, kGrey));
  v.push_back(Btn("btn_CancelAutoPlay", "取消托管", 80, 28, kGrey));
  v.push_back(Btn("btn_AskCardView", "请求看牌", 80, 28, kGrey));
  v.push_back(Btn("btn_CheckResult", "查看结果", 80, 28, kGrey));
  for (auto [n, c] : {std::pair{"定主黑桃", "♠"}, {"定主红桃", "♥"}, {"定主草花", "♣"}, {"定主方块", "♦"}})
    v.push_back(Btn(n, c, 40, 40, 0xEFEFEF));
  v.push_back(Btn("结果框关闭", "×", 22, 22, kRed));
  v.push_back(Btn("结果框确定", "确定", 80, 30));
  v.push_back(Btn("结果框继续游戏", "继续游戏", 96, 30, kGreen));
  v.push_back(Btn("btn_gameset_ok", "确定", 72, 28));
  v.push_back(Btn("btn_gameset_cancel", "取消", 72, 28));
  v.push_back(Pic("复选框", 16, 16, "", 0xF0F0F0, 2));
  // Generic bidding and trump boxes.
  v.push_back(Pic("游戏叫分框", 260, 120, "", kBrown));
  v.push_back(Btn("叫分框左箭头", "<", 28, 28));
  v.push_back(Btn("叫分框右箭头", ">", 28, 28));
  v.push_back(Btn("叫分框叫分", "叫分", 64, 28, kGreen));
  v.push_back(Btn("叫分框不叫", "不叫", 64, 28, kRed));
  v.push_back(Pic("游戏叫主框", 260, 100, "", kBrown));
  v.push_back(Pic("游戏定主框", 260, 100, "", kBrown));
  for (auto [n, c] : {std::pair{"叫主黑桃", "♠"}, {"叫主红桃", "♥"}, {"叫主草花", "♣"}, {"叫主方块", "♦"},
                      {"叫主确定", "确定"}, {"定主大王", "大王"}, {"定主小王", "小王"}, {"定主自动", "自动"}})
    v.push_back(Btn(n, c, 44, 32, 0x8A8A8A));
  v.push_back(Pic("定主提示", 200, 30, "请选择主花色", kBrown));
  // Trump show frame, result box, base info, score bar, settings board.
  v.push_back(Pic("定主框_left", 16, 44, "", kBrown));
  v.push_back(Tile("定主框_middle", 16, 44, 0x8A6236));
  v.push_back(Pic("定主框_right", 16, 44, "", kBrown));
  v.push_back(Pic("游戏结果框", 420, 300, "", kBrown));
  v.push_back(Pic("下局基础分", 90, 22, "下局基础分", kBrown));
  v.push_back(Pic("下局基础银", 90, 22, "下局基础银", kBrown));
  v.push_back(Pic("图标_胜败", 40, 24, "", kGold, 2));
  for (const char* n : {"基础分", "基础银", "叫分", "定主"}) v.push_back(Pic(n, 56, 20, n, kBrown));
  v.push_back(Pic("比赛信息框", 265, 110, "", kPurple));
  v.push_back(Pic("左上角_小版_庄", 30, 20, "庄", kRed));
  v.push_back(Pic("左上角_小版_闲", 30, 20, "闲", kBlue));
  v.push_back(Pic("左上角_放大版_亮牌", 64, 24, "亮牌", kBrown));
  v.push_back(Item("左上角_庄_数字_黄", ItemKind::Levels, 0, 20, 15, "", 0xF5C400));
  v.push_back(Item("左上角_庄_数字_绿", ItemKind::Levels, 0, 20, 15, "", 0x40D060));
  v.push_back(Pic("bit_gamesetboard", 300, 240, "", kBrown));
  v.push_back(Pic("scorebar_bk", 248, 120, "", 0x2A5E3C));
  v.push_back(Tile("scorebar_pattern", 32, 32, 0x2F6A44));
  v.push_back(Pic("抓分", 40, 20, "抓分", kRed));
  v.push_back(Pic("余分", 40, 20, "余分", kBlue));
  // Digits and unit glyphs.
  v.push_back(Dig("digit_Clock", 24, 0xFFE040));
  v.push_back(Dig("digitScore", 22, 0xFFD040));
  v.push_back(Dig("digit_base", 16, 0xFFFFFF));
  v.push_back(Dig("digit_green", 16, 0x40E060));
  v.push_back(Dig("digit_yellow", 16, 0xFFE040));
  v.push_back(Dig("ScoreDigit", 18, 0xFFE040));
  v.push_back(Dig("ScoreDigitMatch", 18, 0x90C8FF));
  v.push_back(Dig("digit_restcard", 14, 0xFFFFFF));
  v.push_back(Dig("DigitPen", 16, 0xFFFFFF));
  v.push_back(Dig("DigitPen2", 16, 0xFFE040));
  v.push_back(Dig("digit_Pen", 16, 0xFFFFFF));
  v.push_back(Dig("digit_Pen2", 16, 0xFFE040));
  v.push_back(Dig("digit_auction", 22, 0xFFE040));
  v.push_back(Glyphs("digitPlus", "+", 22, 0xFFD040));
  v.push_back(Glyphs("base_分", "分", 16, 0xFFFFFF));
  v.push_back(Glyphs("base_两", "两", 16, 0xFFFFFF));
  v.push_back(Glyphs("ScoreUnite", "分", 18, 0xFFE040));
  v.push_back(Glyphs("ScoreUniteMatch", "分", 18, 0x90C8FF));
  v.push_back(Glyphs("word_zhang", "张", 14, 0xFFFFFF));
  for (const char* c : {"多", "缺", "张"}) v.push_back(Glyphs(std::string("sz_bottom_") + c, c, 16, 0xFFE040));
  // Animations and indicator icons.
  v.push_back(Anim("墩动画", 200, 120, "敦", 10, 0xFFD040));
  v.push_back(Anim("姊妹对动画", 200, 120, "姊妹对", 10, 0xFFD040));
  v.push_back(Anim("蚊子动画", 200, 120, "小蚊子", 10, 0xFFD040));
  v.push_back(Anim("animation_shuffle", 160, 110, "洗牌", 12, 0xFFFFFF));
  v.push_back(Anim("animation_autoplaying", 180, 60, "托管中", 8, 0xFFE040));
  v.push_back(Anim("animation_Banker", 36, 36, "庄", 6, 0xFF6040));
  v.push_back(Anim("animation_AutoPlay", 36, 36, "托", 6, 0x80C0FF));
  v.push_back(Anim("animation_Offline", 36, 36, "断", 6, 0xC0C0C0));
  v.push_back(Anim("animation_Ready", 60, 36, "准备", 6, 0x60FF80));
  v.push_back(Anim("ani_510K", 120, 80, "敦", 8, 0xFFD040));
  v.push_back(Anim("ani_tractor", 120, 80, "拖拉机", 8, 0xFFD040));
  v.push_back(Pic("庄", 30, 30, "庄", kRed));
  v.push_back(Pic("图标_亮", 24, 24, "亮", kGold));
  // Sounds of the table.
  for (const char* n : {"Snd_HitCard", "Snd_DealCard", "Snd_DealOver", "Snd_AucOver", "Snd_auction", "Snd_giveup",
                        "Snd_SetBottom", "Snd_Throw", "Snd_abt2", "Snd_flyscore", "Snd_WinScore", "Snd_BankerWin",
                        "Snd_lose", "Snd_allowview", "Snd_msg", "Snd_shuffle", "Snd_Heart5", "Snd_Wind", "Joker",
                        "JokerS", "2Joker", "2JokerS", "3Joker", "3JokerS", "4Joker", "4JokerS", "abt", "rubish",
                        "tractor"})
    v.push_back(Snd(n));
  v.push_back(Item("default", ItemKind::Music));
  return p;
}

// The card counter's own pictures: the corners it lists cards with.
SkinPackage CardTallyPackage() {
  return {"cardtally.qmr", {Item("牌角", ItemKind::CardCorners, 24, 32, 54)}};
}

// The chat box: its background pieces, input bar, buttons and face index.
SkinPackage ChatBoxPackage() {
  SkinPackage p{"聊天框资源包.qmr", {}};
  auto& v = p.items;
  v.push_back(Pic("SystemChatBox1", 250, 24, "聊天", kGreen));
  v.push_back(Pic("SystemChatBox2", 250, 16, "", 0xF4F8F2));
  v.push_back(Pic("SystemInputBar", 250, 32, "", kGreen));
  v.push_back(Pic("InputBoxBkg", 160, 22, "", 0xFFFFFF));
  v.push_back(Btn("btnQuickChat", "快捷", 40, 22));
  v.push_back(Btn("btnSendChat", "发送", 40, 22));
  v.push_back(Btn("btnFace", "表情", 40, 22));
  v.push_back(Btn("系统栏表情按钮", "表情", 44, 22));
  v.push_back(Btn("qmf向前翻页", "<", 24, 24));
  v.push_back(Btn("qmf向后翻页", ">", 24, 24));
  std::string index;
  int n = 0;
  for (const std::string& face : ChatFaceNames()) index += face + "=" + std::to_string(n++) + "|";
  v.push_back(Item("表情索引", ItemKind::Text, 0, 0, 1, index, 0, ".txt"));
  return p;
}

// The chat faces: animations "qmf" + name (large) and pictures "qmfs" + name (small).
SkinPackage FacePackage(bool small) {
  SkinPackage p{small ? "qmfaces_renra.qmr" : "qmface_renra.qmr", {}};
  int index = 0;
  for (const std::string& face : ChatFaceNames()) {
    p.items.push_back(Item((small ? "qmfs" : "qmf") + face, ItemKind::ChatFace, small ? 24 : 40, index, small ? 1 : 6));
    ++index;
  }
  return p;
}

// The large-layout forms of the base info and the shuffle.
SkinPackage LargePackage() {
  SkinPackage p{"大分辨率对应.qmr", {}};
  auto& v = p.items;
  for (const char* n : {"基础分", "基础银", "叫分", "定主"}) v.push_back(Pic(std::string("放大版_") + n, 70, 26, n, kBrown));
  v.push_back(Glyphs("放大版_base_分", "分", 22, 0xFFFFFF));
  v.push_back(Glyphs("放大版_base_两", "两", 22, 0xFFFFFF));
  v.push_back(Dig("放大版_digit_base", 22, 0xFFFFFF));
  v.push_back(Anim("放大版_animation_shuffle", 220, 150, "洗牌", 12, 0xFFFFFF));
  return p;
}

// The dubbing: every voice word in both voices.
SkinPackage VoicePackage() {
  SkinPackage p{"peiyin.qmr", {}};
  for (int female = 0; female < 2; ++female)
    for (const std::string& word : VoiceWords())
      p.items.push_back(Item((female ? "woman_" : "man_") + word, ItemKind::Voice, 0, female, 1, word));
  return p;
}

}  // namespace

std::vector<SkinPackage> SkinManifest() {
  return {FramePackage(), CommonPackage(),      CardTallyPackage(), ChatBoxPackage(),
          FacePackage(false), FacePackage(true), LargePackage(),     VoicePackage()};
}

std::vector<FigureSize> FigureSizes() { return {{"32x32.png", 32, 32}, {"48x48.png", 48, 48}, {"135x270.png", 135, 270}}; }

std::vector<std::string> VoiceWords() {
  std::vector<std::string> words = {"八张", "敦", "姊妹墩", "姊妹对", "小蚊子", "调主", "小王", "大王", "对小王", "对大王"};
  for (int n = 2; n <= 14; ++n) {
    words.push_back(std::to_string(n));
    words.push_back("对" + std::to_string(n));
  }
  for (const char* phrase : {"哎哟，毁了毁了，我的娘咧", "哎哟，你打的牌这么好啊", "和你合作实在是太好了",
                             "快点出牌，和你打个牌真墨迹", "木治了，倒血霉咧", "你的牌忒厉害咧，一下子都给刮净咧",
                             "你都拽牌吧，你白吊打啦", "你会出牌吧，人家出的么你不知道么", "你这把别想拿分了",
                             "你这牌打臭了", "我联邦怎么是这户的呢", "抓紧出牌，这把打秃了",
                             "最后出这个吧，爱咋咋的吧"})
    words.push_back(phrase);
  return words;
}

std::vector<std::string> ChatFaceNames() {
  return {"嗯哈", "白眼", "坏笑", "抽烟", "呲牙", "大哭", "调皮", "发怒", "飞吻", "流汗", "惊吓", "囧囧", "耍酷",
          "犯困", "鼻血", "拍砖", "爱钱", "好色", "好衰", "呕吐", "微笑", "委屈", "疑问", "头晕", "再见", "安静",
          "鄙视", "害羞", "魂魄", "加油", "抠鼻", "佩服", "睡觉", "捂耳", "邪恶", "不行", "好的", "爱心", "安慰",
          "抱歉", "闭嘴", "便便", "财神", "打牌", "大兵", "呆住", "电话", "凋谢", "恭喜", "鼓掌", "胡牌", "饥饿",
          "惊愕", "礼物", "没钱", "玫瑰", "敲打", "庆祝", "弱小", "生病", "生气", "胜利", "时间", "太阳", "偷笑",
          "投降", "握手", "无聊", "无奈", "羡慕", "心碎", "摇头", "有钱", "月亮", "炸弹", "咒骂", "猪头"};
}

std::string SkinIniText() {
  return "[CommColors]\r\n"
         "AdvHeader=8 88 53\r\n"
         "AdvText=0 0 0\r\n"
         "AdvBk=225 241 229\r\n"
         "AdvGrid=216 230 217\r\n"
         "PlayerViewHeader=0 0 0\r\n"
         "PlayerViewText=0 0 0\r\n"
         "TitleText=255 255 255\r\n"
         "WaitBarfg=46 70 26\r\n"
         "WaitBarbg=115 148 66\r\n"
         "[BitmapResource]\r\n"
         "CommDlgBK=commdlg.bmp\r\n";
}

}  // namespace skin
