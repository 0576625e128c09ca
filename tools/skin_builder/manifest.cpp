/*
 * Holds the list of what the skin consists of, as data: which package contains which resource, and
 * its kind, size, frames, caption and colour. Small maker functions turn short argument lists into
 * items, a fixed table lists the individually named resources, and word tables generate the
 * chat-face and voice rows. The combined table is built once, on first use, and the manifest then
 * sorts its rows into packages in load order. Nothing is drawn or written here.
 */
#include "tools/skin_builder/manifest.h"

namespace skin {

namespace {

// ---- Item makers ---------------------------------------------------------------

constexpr std::uint32_t kGreen = 0x2E7D4F, kBlue = 0x2F5F9F, kRed = 0xB03A2E, kGold = 0xC89B2C, kGrey = 0x5A6470,
                        kBrown = 0x7A5230, kPurple = 0x6A4C93;

// The general maker, used directly for kinds without one of their own, such as card faces, level
// strips, music, voices and text. What a slot means depends on the kind: a voice row puts the
// voice number into h, a chat face its index, and a text row its whole content into caption.
SkinItem Item(std::string name, ItemKind kind, int w = 0, int h = 0, int frames = 1, std::string caption = "",
              std::uint32_t colour = 0, std::string ext = "") {
  // The values are matched to SkinItem's fields by position, here and in the other makers, so a
  // change in the order of those fields has to be made in each of them. The suit is left out and
  // keeps its default.
  return {std::move(name), kind, w, h, frames, std::move(caption), colour, std::move(ext)};
}
// The frame count is fixed at 4, the number of states ButtonFrames draws (normal, hover, pressed,
// disabled), so a row can't ask for another number. A row that gives only a name and a caption
// gets a blue 72x30 button.
SkinItem Btn(std::string name, std::string caption, int w = 72, int h = 30, std::uint32_t colour = kBlue) {
  return {std::move(name), ItemKind::Button, w, h, 4, std::move(caption), colour, ""};
}
// The suit counts as in the card frames: 0 diamonds, 1 clubs, 2 hearts, 3 spades. There is no
// caption parameter, as the suit's mark takes its place.
SkinItem SuitBtn(std::string name, int suit, int w, int h, std::uint32_t colour) {
  // The empty caption and extension have to be written out, because the suit is the field after
  // them.
  return {std::move(name), ItemKind::SuitButton, w, h, 4, "", colour, "", suit};
}
// The frame count comes last, after the colour, unlike its place in SkinItem, because few rows
// need more than one. A caption may hold one part per frame: "胜|败" with 2 frames puts 胜 on frame 0
// and 败 on frame 1.
SkinItem Pic(std::string name, int w, int h, std::string caption = "", std::uint32_t colour = kGreen, int frames = 1) {
  return {std::move(name), ItemKind::Panel, w, h, frames, std::move(caption), colour, ""};
}
// Dialog frames have 2 frames and no caption; a row chooses only the name, the size and the
// colour.
SkinItem Dialog(std::string name, int w, int h, std::uint32_t colour) {
  return {std::move(name), ItemKind::DialogFrame, w, h, 2, "", colour, ""};
}
// For surfaces that are repeated side by side. Pattern's diagonals recur every 8 pixels, so a side
// along which the tile is repeated should be a multiple of 8, like the 64x64 table cloth.
SkinItem Tile(std::string name, int w, int h, std::uint32_t colour) {
  return {std::move(name), ItemKind::Pattern, w, h, 1, "", colour, ""};
}
// A flat colour with no rim or rounded corners. It suits pictures that are stretched or tiled,
// where the rim a panel has would be distorted or show up as a grid.
SkinItem Plain(std::string name, int w, int h, std::uint32_t colour) {
  return {std::move(name), ItemKind::Fill, w, h, 1, "", colour, ""};
}
// Eight gold frames unless the row says otherwise; a count of 1 makes a still picture, as for
// "bit_Duan". The row fixes the number of frames but holds no time per frame.
SkinItem Anim(std::string name, int w, int h, std::string caption = "", int frames = 8, std::uint32_t colour = kGold) {
  return {std::move(name), ItemKind::Animation, w, h, frames, std::move(caption), colour, ""};
}
// The width stays 0 because a row gives only the height. Further glyphs travel in the caption slot
// and aren't included in the frame count, which covers the ten digits.
SkinItem Dig(std::string name, int h, std::uint32_t colour, std::string extra = "") {
  return {std::move(name), ItemKind::Digits, 0, h, 10, std::move(extra), colour, ""};
}
// The characters go into the caption slot, and one row may hold several, such as the six of
// "word_washturn". Width and frame count stay 0: both follow from the text, so they aren't stated
// twice.
SkinItem Glyphs(std::string name, std::string chars, int h, std::uint32_t colour) {
  return {std::move(name), ItemKind::Glyphs, 0, h, 0, std::move(chars), colour, ""};
}
// Sounds need no more than a name and a kind; the size, caption and colour keep the defaults of
// Item and mean nothing for them.
SkinItem Snd(std::string name) { return Item(std::move(name), ItemKind::Effect); }

// ---- The table ----------------------------------------------------------------------

constexpr const char* kFrame = "frame.qmr";
// These constants are both the file name of a package and the key its rows carry. Using the
// constant in the rows turns a misspelt package into a compile error, where a misspelt string
// would match no package and the row would drop out of the manifest.
constexpr const char* kCommon = "common.qmr";
// The one resource in here, "牌角", has the same name as a row of the common package. A resource is
// therefore identified by package and name together, not by its name alone.
constexpr const char* kTally = "cardtally.qmr";
constexpr const char* kChat = "聊天框资源包.qmr";
// The two face packages have no rows in the fixed table. AddRuleRows fills this one with the
// 40-pixel faces of 6 frames and the next with the 24-pixel faces of a single frame.
constexpr const char* kFaces = "qmface_renra.qmr";
constexpr const char* kSmallFaces = "qmfaces_renra.qmr";
constexpr const char* kLarge = "大分辨率对应.qmr";
// Filled entirely by AddRuleRows, with one row per word and voice.
constexpr const char* kVoices = "peiyin.qmr";

// The packages in the order the client loads them.
constexpr const char* kLoadOrder[] = {kFrame, kCommon, kTally, kChat, kFaces, kSmallFaces, kLarge, kVoices};

// Every resource with a name of its own, package by package. The chat faces
// and the voices follow below from their word tables.
std::vector<SkinRow> FixedRows() {
  // A row is a package constant and an item, and the order of the rows within a package is the
  // order of its items in the manifest. Some frame counts are tied to the drawing code: card faces
  // and corners need 54, one per card frame, and the level strips need 14, because frame n shows
  // level n, levels run from 1 to 13 and frame 0 stays blank. A row whose package isn't in
  // kLoadOrder would be left out without any error.
  return {
      // ---- frame.qmr: window frame, chrome, match and system boxes, side-panel bars ----
      {kFrame, Pic("Frame_Top", 64, 28, "", kGreen)},
      {kFrame, Pic("Frame_Bottom", 64, 28, "", kGreen)},
      {kFrame, Pic("Frame_Left", 6, 64, "", kGreen)},
      {kFrame, Pic("Frame_Right", 6, 64, "", kGreen)},
      {kFrame, Pic("FramePatternLeft", 120, 28, "", 0x24603D)},
      {kFrame, Pic("FramePatternMiddle", 32, 28, "", 0x24603D)},  // drawn once, centred
      {kFrame, Pic("FramePatternRight", 120, 28, "", 0x24603D)},
      {kFrame, Btn("btnFrameClose", "×", 26, 22, kRed)},
      {kFrame, Btn("btnFrameMax", "□", 26, 22)},
      {kFrame, Btn("btnFrameFit", "▣", 26, 22)},
      {kFrame, Btn("btnFrameMin", "－", 26, 22)},
      {kFrame, Btn("btnHelp2", "帮助", 44, 22)},
      {kFrame, Btn("btnShop2", "商城", 44, 22)},
      {kFrame, Btn("btnSet2", "设置", 44, 22)},
      {kFrame, Pic("GameIcon", 32, 32, "升", kRed)},  // the window icon
      {kFrame, Pic("左右分隔条_bg", 8, 64, "", kGrey)},
      {kFrame, Btn("箭头左", "<", 8, 40, kGrey)},
      {kFrame, Btn("箭头右", ">", 8, 40, kGrey)},
      {kFrame, Pic("bit_SureQuit", 300, 160, "确定要退出吗？", kBrown)},
      {kFrame, Pic("bit_systemboard", 320, 180, "", kBrown)},
      {kFrame, Pic("bit_MatchEnd", 260, 90, "MatchEnd", kPurple)},
      {kFrame, Pic("bit_MatchLate", 260, 90, "MatchLate", kPurple)},
      {kFrame, Pic("bit_MatchStarted", 260, 90, "MatchStarted", kPurple)},
      {kFrame, Pic("bit_SelfCancel", 260, 90, "SelfCancel", kPurple)},
      {kFrame, Pic("bit_SystemCancel", 260, 90, "SystemCancel", kPurple)},
      {kFrame, Pic("bit_SystemRejected", 260, 90, "SystemRejected", kPurple)},
      {kFrame, Pic("bit_WaitSignUpCheck", 260, 90, "WaitSignUpCheck", kPurple)},
      {kFrame, Pic("bit_Washout", 260, 90, "Washout", kPurple)},
      {kFrame, Pic("bit_playerdetail", 320, 310, "", kBrown)},
      {kFrame, Anim("bit_Duan", 32, 32, "段", 1, kGold)},
      {kFrame, Anim("animation_WaitArrangeTable", 160, 80, "请稍候", 8, kGold)},
      {kFrame, Anim("animation_WaitCaclRank", 160, 80, "请稍候", 8, kGold)},
      {kFrame, Anim("animation_WaitFinal", 160, 80, "请稍候", 8, kGold)},
      {kFrame, Anim("animation_MatchBegin", 160, 80, "请稍候", 8, kGold)},
      {kFrame, Anim("animation_MatchEnd", 160, 80, "请稍候", 8, kGold)},
      {kFrame, Anim("animation_NoSignUp", 160, 80, "请稍候", 8, kGold)},
      {kFrame, Dig("digit_waitmatchstart", 20, 0xFFE080)},
      {kFrame, Dig("digit_MatchRank", 28, 0xFFD040)},
      // The match's final place: the own picture at (15, 15), the place at
      // (170, 30), the prizes below, the award or exchange button at the foot.
      {kFrame, Pic("MatchResultDlg", 280, 240, "", kBrown)},
      {kFrame, Glyphs("word_waitmatchstart", "比赛倒计时:天时分秒小报名费银两珑贝", 20, 0xFFE080)},
      {kFrame, Glyphs("word_washturn", "定局淘汰第轮", 20, 0xFFE080)},
      {kFrame, Glyphs("word_resttable", "还有桌游戏中前名晋级，", 20, 0xFFE080)},
      {kFrame, Glyphs("char_名", "名", 28, 0xFFD040)},
      {kFrame, Glyphs("char_第", "第", 28, 0xFFD040)},
      {kFrame, Btn("btn_Award", "领奖", 72, 30, kGold)},
      {kFrame, Btn("btn_ExChange", "兑换", 72, 30, kGold)},
      {kFrame, Btn("btn_buycharacter", "购买", 60, 24, kGold)},
      {kFrame, Btn("btn_redcrossEx", "×", 20, 20, kRed)},
      {kFrame, Btn("btn_giveup", "退赛", 72, 30, kRed)},
      {kFrame, Btn("btn_signup", "报名", 72, 30, kGreen)},
      // In-scene message and notice boxes.
      {kFrame, Dialog("系统信息框模板", 64, 64, kBrown)},
      {kFrame, Btn("系统信息框_关闭", "×", 20, 20, kRed)},
      {kFrame, Btn("系统信息框_取消", "取消", 72, 28)},
      {kFrame, Btn("系统信息框_确定", "确定", 72, 28)},
      {kFrame, Dialog("系统通知框模板", 64, 64, kGreen)},
      {kFrame, Pic("系统通知框_头像背景", 56, 56, "", kGrey)},
      {kFrame, Btn("系统通知框_按钮", "", 72, 28)},
      // The replay bar.
      {kFrame, Pic("Rep_bitBoard", 400, 40, "", kGrey)},
      // The replay bar centres each of its first four buttons 15 pixels after
      // the last one's right edge, so buttons wider than 30 pixels would
      // overlap; 26-pixel buttons leave the 200-pixel slider (frame 0 the
      // track, frame 1 its fill) 20 pixels short of the open button.
      {kFrame, Pic("Rep_Rrogressbar", 200, 8, "", kGold, 2)},
      {kFrame, Btn("Rep_btnNextStep", "下一步", 26, 26)},
      {kFrame, Btn("Rep_btnOpenFile", "打开", 26, 26)},
      {kFrame, Btn("Rep_btnPlay", "播放", 26, 26)},
      {kFrame, Btn("Rep_btnPreStep", "上一步", 26, 26)},
      {kFrame, Btn("Rep_btnReset", "重播", 26, 26)},
      {kFrame, Btn("Rep_btnStop", "停止", 26, 26)},
      // Side panel bars, lists and scroll bars.
      {kFrame, Pic("SystemOperateBar", 250, 30, "", kGreen)},
      {kFrame, Pic("SystemMatchListBar", 250, 200, "", kGreen)},
      {kFrame, Pic("SystemUserListBar", 250, 24, "", kGreen)},
      {kFrame, Pic("bit_SystemBar", 250, 20, "", 0x3C8A5C, 3)},
      {kFrame, Pic("UserListBlock", 250, 22, "", 0xDDEFE3, 3)},
      {kFrame, Pic("MatchListBlock", 250, 22, "", 0xDDEFE3, 6)},
      {kFrame, Pic("SystemDivide", 2, 18, "", kGrey)},
      {kFrame, Pic("bitDivision", 250, 4, "", kGrey)},
      {kFrame, Plain("bitHistoryTitle", 250, 22, 0xB9D9C1)},  // stretched; the dark header texts go over it
      {kFrame, Plain("jf_line", 2, 16, 0x9DB8A4)},  // the header's column separator, upright
      {kFrame, Pic("bit_LookOn", 20, 20, "看", kBlue)},
      {kFrame, Pic("帅哥", 16, 16, "男", kBlue)},
      {kFrame, Pic("美女", 16, 16, "女", kRed)},
      {kFrame, Pic("滚动角", 16, 16, "", kGrey)},
      {kFrame, Dig("digitUserRank", 12, 0x203040)},
      {kFrame, Dig("digitUserRest", 12, 0x203040)},
      {kFrame, Btn("btnAdvertTab", "广告", 82, 24, kGreen)},
      {kFrame, Btn("btnDepositTab", "银子记录", 82, 24, kGreen)},
      {kFrame, Btn("btnScoreTab", "积分记录", 82, 24, kGreen)},
      {kFrame, Pic("ScrollBar_HorzBack", 16, 16, "", 0xC8D8CC)},
      {kFrame, Pic("ScrollBar_VertBack", 16, 16, "", 0xC8D8CC)},
      {kFrame, Pic("ScrollBar_HorzPattern", 16, 16, "", 0x9DB8A4)},  // the thumb's grip, drawn once
      {kFrame, Pic("ScrollBar_VertPattern", 16, 16, "", 0x9DB8A4)},  // the thumb's grip, drawn once
      {kFrame, Btn("ScrollBar_HorzBtn", "", 24, 16, kGrey)},
      {kFrame, Btn("ScrollBar_VertBtn", "", 16, 24, kGrey)},
      {kFrame, Btn("ScrollBar_HorzLeftBtn", "<", 16, 16, kGrey)},
      {kFrame, Btn("ScrollBar_HorzRightBtn", ">", 16, 16, kGrey)},
      {kFrame, Btn("ScrollBar_VertUpBtn", "^", 16, 16, kGrey)},
      {kFrame, Btn("ScrollBar_VertDownBtn", "v", 16, 16, kGrey)},
      // System bar buttons, the safe box and the quick silver menu.
      {kFrame, Btn("zv保险箱按钮", "保险箱", 54, 22)},
      {kFrame, Btn("zv截屏按钮", "截屏", 44, 22)},
      {kFrame, Btn("zv投诉按钮", "投诉", 44, 22)},
      {kFrame, Btn("zv清屏按钮", "清屏", 44, 22)},
      {kFrame, Btn("系统栏划银按钮", "划银", 44, 22)},
      {kFrame, Pic("保险箱图标", 16, 16, "箱", kGold)},
      {kFrame, Pic("快速设银图标", 16, 16, "银", kGold)},
      {kFrame, Pic("保险箱广告", 200, 60, "保险箱", kGold)},
      {kFrame, Btn("保险箱按钮", "", 72, 26, kGold)},  // the safe box writes its own captions
      {kFrame, Pic("保险箱框线", 200, 2, "", kGrey)},
      // Frame sounds.
      {kFrame, Snd("SndTouchButton")},
      {kFrame, Snd("SndHitButton")},
      {kFrame, Snd("SndHi")},
      {kFrame, Snd("SndFa")},
      {kFrame, Snd("SndSelectBlock")},
      {kFrame, Snd("snd_msg")},
      {kFrame, Snd("snd_ArrageTable")},
      {kFrame, Snd("snd_dang")},
      {kFrame, Snd("Snd_GameStart")},
      {kFrame, Snd("Snd_GameWin")},

      // ---- common.qmr: cards, table pictures, buttons, digits, boxes, sounds, music ----
      {kCommon, Item("牌正面50x68", ItemKind::CardFaces, 50, 68, 54)},
      {kCommon, Item("牌背面50x68", ItemKind::CardBack, 50, 68, 1)},
      {kCommon, Item("牌正面71x96", ItemKind::CardFaces, 71, 96, 54)},
      {kCommon, Item("牌背面71x96", ItemKind::CardBack, 71, 96, 1)},
      {kCommon, Item("牌正面82x110", ItemKind::CardFaces, 82, 110, 54)},
      {kCommon, Item("牌背面82x110", ItemKind::CardBack, 82, 110, 1)},
      {kCommon, Item("牌正面98x132", ItemKind::CardFaces, 98, 132, 54)},
      {kCommon, Item("牌背面98x132", ItemKind::CardBack, 98, 132, 1)},
      {kCommon, Item("牌角", ItemKind::CardCorners, 24, 32, 54)},
      {kCommon, Item("牌_标记", ItemKind::CardMark, 14, 14, 1)},
      // Table cloth and pictures.
      {kCommon, Tile("TablePatten", 64, 64, 0x1F6B3A)},
      {kCommon, Pic("TableHalo", 420, 260, "", 0x2E8A4E)},
      {kCommon, Pic("TableCornerLT", 48, 48, "", 0x17552D)},
      {kCommon, Pic("TableCornerRT", 48, 48, "", 0x17552D)},
      {kCommon, Pic("TableCornerLB", 48, 48, "", 0x17552D)},
      {kCommon, Pic("TableCornerRB", 48, 48, "", 0x17552D)},
      {kCommon, Plain("bit_BkgPattern", 64, 64, 0x2D894D)},  // one sprite in the middle of the table, the halo's own green
      {kCommon, Pic("slogan", 260, 26, "升级 · 快乐每一局", 0x17552D)},
      {kCommon, Anim("waitsolo", 220, 40, "正在为您寻找对手", 8, 0xFFE080)},
      {kCommon, Pic("PlayerBoardSmall", 190, 60, "", kBrown, 6)},
      {kCommon, Pic("Player_MatchScore", 80, 20, "", kPurple)},
      {kCommon, Pic("chat", 160, 60, "", 0xF5F0DC, 5)},
      {kCommon, Pic("等待玩家准备", 200, 36, "等待玩家准备", kBrown)},
      // The status tips.
      {kCommon, Pic("请选择花色，进行亮牌", 240, 36, "请选择花色，进行亮牌", kBrown)},
      {kCommon, Pic("等待玩家反主", 240, 36, "等待玩家反主", kBrown)},
      {kCommon, Pic("等待庄家扣底", 240, 36, "等待庄家扣底", kBrown)},
      {kCommon, Pic("等待玩家捡底", 240, 36, "等待玩家捡底", kBrown)},
      {kCommon, Pic("无人亮主，重新发牌", 240, 36, "无人亮主，重新发牌", kBrown)},
      // Buttons of the table.
      {kCommon, Btn("btn_StartGame", "开始", 96, 36, kGreen)},
      {kCommon, Btn("btnThrow", "出牌", 80, 32, kGreen)},
      {kCommon, Btn("btnRemind", "提示", 80, 32)},
      {kCommon, Btn("btnSetBottom", "扣底", 80, 32)},
      {kCommon, Btn("btnExchange", "换牌", 80, 32)},
      {kCommon, Btn("btnNotExchange", "不换", 80, 32)},
      {kCommon, Btn("btn_埋底", "埋底", 80, 32, kGreen)},
      {kCommon, Btn("button_bj", "不捡", 80, 32)},
      {kCommon, Btn("button_jd", "捡底", 80, 32, kGreen)},
      {kCommon, Btn("button_d", "敦", 64, 28, kPurple)},
      {kCommon, Btn("button_jmd", "姊妹对", 64, 28, kPurple)},
      {kCommon, Btn("button_xwz", "小蚊子", 64, 28, kPurple)},
      {kCommon, Btn("btn_KanDi", "看底", 64, 28, kGrey)},
      {kCommon, Btn("btn_LastThrow", "上轮", 64, 28, kGrey)},
      {kCommon, Btn("btn_KanFen", "看分", 64, 28, kGrey)},
      {kCommon, Btn("btn_AutoPlay", "托管", 64, 28, kGrey)},
      {kCommon, Btn("btn_CancelAutoPlay", "取消托管", 80, 28, kGrey)},
      {kCommon, Btn("btn_AskCardView", "请求看牌", 80, 28, kGrey)},
      {kCommon, Btn("btn_CheckResult", "查看结果", 80, 28, kGrey)},
      {kCommon, SuitBtn("定主黑桃", 3, 40, 40, 0xEFEFEF)},
      {kCommon, SuitBtn("定主红桃", 2, 40, 40, 0xEFEFEF)},
      {kCommon, SuitBtn("定主草花", 1, 40, 40, 0xEFEFEF)},
      {kCommon, SuitBtn("定主方块", 0, 40, 40, 0xEFEFEF)},
      {kCommon, Btn("结果框关闭", "×", 22, 22, kRed)},
      {kCommon, Btn("结果框确定", "确定", 80, 30)},
      {kCommon, Btn("结果框继续游戏", "继续游戏", 96, 30, kGreen)},
      {kCommon, Btn("btn_gameset_ok", "确定", 72, 28)},
      {kCommon, Btn("btn_gameset_cancel", "取消", 72, 28)},
      {kCommon, Pic("复选框", 16, 16, "", 0xF0F0F0, 2)},
      // Generic bidding and trump boxes.
      {kCommon, Pic("游戏叫分框", 470, 280, "", kBrown)},  // a cell per chair from x 15, buttons 200 down, the message to 270
      {kCommon, Btn("叫分框左箭头", "<", 28, 28)},
      {kCommon, Btn("叫分框右箭头", ">", 28, 28)},
      {kCommon, Btn("叫分框叫分", "叫分", 64, 28, kGreen)},
      {kCommon, Btn("叫分框不叫", "不叫", 64, 28, kRed)},
      {kCommon, Pic("游戏叫主框", 260, 100, "", kBrown)},
      {kCommon, Pic("游戏定主框", 260, 100, "", kBrown)},
      {kCommon, SuitBtn("叫主黑桃", 3, 44, 32, 0x8A8A8A)},
      {kCommon, SuitBtn("叫主红桃", 2, 44, 32, 0x8A8A8A)},
      {kCommon, SuitBtn("叫主草花", 1, 44, 32, 0x8A8A8A)},
      {kCommon, SuitBtn("叫主方块", 0, 44, 32, 0x8A8A8A)},
      {kCommon, Btn("叫主确定", "确定", 44, 32, 0x8A8A8A)},
      {kCommon, Btn("定主大王", "大王", 44, 32, 0x8A8A8A)},
      {kCommon, Btn("定主小王", "小王", 44, 32, 0x8A8A8A)},
      {kCommon, Btn("定主自动", "自动", 44, 32, 0x8A8A8A)},
      {kCommon, Pic("定主提示", 200, 30, "请选择主花色", kBrown)},
      // Trump show frame, result box, base info, score bar, settings board.
      {kCommon, Pic("定主框_left", 16, 44, "", kBrown)},
      {kCommon, Tile("定主框_middle", 16, 44, 0x8A6236)},
      {kCommon, Pic("定主框_right", 16, 44, "", kBrown)},
      {kCommon, Pic("游戏结果框", 480, 310, "", kBrown)},  // the amounts and the icon centre on x 430
      {kCommon, Pic("下局基础分", 90, 22, "下局基础分", kBrown)},
      {kCommon, Pic("下局基础银", 90, 22, "下局基础银", kBrown)},
      {kCommon, Pic("图标_胜败", 40, 24, "胜|败", kGold, 2)},
      {kCommon, Pic("基础分", 56, 20, "基础分", kBrown)},
      {kCommon, Pic("基础银", 56, 20, "基础银", kBrown)},
      {kCommon, Pic("叫分", 56, 20, "叫分", kBrown)},
      {kCommon, Pic("定主", 56, 20, "定主", kBrown)},
      {kCommon, Pic("比赛信息框", 265, 110, "", kPurple)},
      {kCommon, Pic("左上角_小版_庄", 30, 20, "庄", kRed)},
      {kCommon, Pic("左上角_小版_闲", 30, 20, "闲", kBlue)},
      {kCommon, Pic("左上角_放大版_亮牌", 64, 24, "亮牌", kBrown)},
      {kCommon, Item("左上角_庄_数字_黄", ItemKind::Levels, 0, 20, 14, "", 0xF5C400)},
      {kCommon, Item("左上角_庄_数字_绿", ItemKind::Levels, 0, 20, 14, "", 0x40D060)},
      {kCommon, Pic("bit_gamesetboard", 300, 240, "", kBrown)},
      {kCommon, Plain("scorebar_bk", 248, 120, 0x2A5E3C)},  // tiled over the bar
      {kCommon, Pic("scorebar_pattern", 32, 32, "", 0x2F6A44)},  // drawn once, centred
      {kCommon, Pic("抓分", 40, 20, "抓分", kRed)},
      {kCommon, Pic("余分", 40, 20, "余分", kBlue)},
      // Digits and unit glyphs.
      {kCommon, Dig("digit_Clock", 24, 0xFFE040)},
      {kCommon, Dig("digitScore", 22, 0xFFD040)},
      {kCommon, Dig("digit_base", 16, 0xFFFFFF)},
      {kCommon, Dig("digit_green", 16, 0x40E060)},
      {kCommon, Dig("digit_yellow", 16, 0xFFE040)},
      {kCommon, Dig("ScoreDigit", 18, 0xFFE040)},
      {kCommon, Dig("ScoreDigitMatch", 18, 0x90C8FF)},
      {kCommon, Dig("digit_restcard", 14, 0xFFFFFF)},
      {kCommon, Dig("DigitPen", 16, 0xFFFFFF)},
      {kCommon, Dig("DigitPen2", 16, 0xFFE040)},
      {kCommon, Dig("digit_Pen", 16, 0xFFFFFF)},
      {kCommon, Dig("digit_Pen2", 16, 0xFFE040)},
      {kCommon, Dig("digit_auction", 22, 0xFFE040)},
      {kCommon, Glyphs("digitPlus", "+", 22, 0xFFD040)},
      {kCommon, Glyphs("base_分", "分", 16, 0xFFFFFF)},
      {kCommon, Glyphs("base_两", "两", 16, 0xFFFFFF)},
      {kCommon, Glyphs("ScoreUnite", "分", 18, 0xFFE040)},
      {kCommon, Glyphs("ScoreUniteMatch", "分", 18, 0x90C8FF)},
      {kCommon, Glyphs("word_zhang", "张", 14, 0xFFFFFF)},
      {kCommon, Glyphs("sz_bottom_多", "多", 16, 0xFFE040)},
      {kCommon, Glyphs("sz_bottom_缺", "缺", 16, 0xFFE040)},
      {kCommon, Glyphs("sz_bottom_张", "张", 16, 0xFFE040)},
      // Animations and indicator icons.
      {kCommon, Anim("墩动画", 200, 120, "敦", 10, 0xFFD040)},
      {kCommon, Anim("姊妹对动画", 200, 120, "姊妹对", 10, 0xFFD040)},
      {kCommon, Anim("蚊子动画", 200, 120, "小蚊子", 10, 0xFFD040)},
      {kCommon, Anim("animation_shuffle", 160, 110, "洗牌", 12, 0xFFFFFF)},
      {kCommon, Anim("animation_autoplaying", 180, 60, "托管中", 8, 0xFFE040)},
      {kCommon, Anim("animation_Banker", 36, 36, "庄", 6, 0xFF6040)},
      {kCommon, Anim("animation_AutoPlay", 36, 36, "托", 6, 0x80C0FF)},
      {kCommon, Anim("animation_Offline", 36, 36, "断", 6, 0xC0C0C0)},
      {kCommon, Anim("animation_Ready", 60, 36, "准备", 6, 0x60FF80)},
      {kCommon, Anim("ani_510K", 120, 80, "敦", 8, 0xFFD040)},
      {kCommon, Anim("ani_tractor", 120, 80, "拖拉机", 8, 0xFFD040)},
      {kCommon, Pic("庄", 30, 30, "庄", kRed)},
      {kCommon, Pic("图标_亮", 24, 24, "亮", kGold)},
      // Sounds of the table.
      {kCommon, Snd("Snd_HitCard")},
      {kCommon, Snd("Snd_DealCard")},
      {kCommon, Snd("Snd_DealOver")},
      {kCommon, Snd("Snd_AucOver")},
      {kCommon, Snd("Snd_auction")},
      {kCommon, Snd("Snd_giveup")},
      {kCommon, Snd("Snd_SetBottom")},
      {kCommon, Snd("Snd_Throw")},
      {kCommon, Snd("Snd_abt2")},
      {kCommon, Snd("Snd_flyscore")},
      {kCommon, Snd("Snd_WinScore")},
      {kCommon, Snd("Snd_BankerWin")},
      {kCommon, Snd("Snd_lose")},
      {kCommon, Snd("Snd_allowview")},
      {kCommon, Snd("Snd_msg")},
      {kCommon, Snd("Snd_shuffle")},
      {kCommon, Snd("Snd_Heart5")},
      {kCommon, Snd("Snd_Wind")},
      {kCommon, Snd("Joker")},
      {kCommon, Snd("JokerS")},
      {kCommon, Snd("2Joker")},
      {kCommon, Snd("2JokerS")},
      {kCommon, Snd("3Joker")},
      {kCommon, Snd("3JokerS")},
      {kCommon, Snd("4Joker")},
      {kCommon, Snd("4JokerS")},
      {kCommon, Snd("abt")},
      {kCommon, Snd("rubish")},
      {kCommon, Snd("tractor")},
      {kCommon, Item("default", ItemKind::Music)},

      // ---- cardtally.qmr: the corners the card counter lists cards with ----
      {kTally, Item("牌角", ItemKind::CardCorners, 24, 32, 54)},

      // ---- 聊天框资源包.qmr: the chat box, its input bar, buttons and the pictures of chat markup ----
      {kChat, Pic("SystemChatBox1", 250, 24, "聊天", kGreen)},
      {kChat, Pic("SystemChatBox2", 250, 16, "", 0xF4F8F2)},
      {kChat, Pic("SystemInputBar", 250, 32, "", kGreen)},
      {kChat, Pic("InputBoxBkg", 160, 22, "", 0xFFFFFF)},
      {kChat, Btn("btnQuickChat", "快捷", 40, 22)},
      {kChat, Btn("btnSendChat", "发送", 40, 22)},
      {kChat, Btn("btnFace", "表情", 40, 22)},
      {kChat, Btn("系统栏表情按钮", "表情", 44, 22)},
      {kChat, Btn("qmf向前翻页", "<", 24, 24)},
      {kChat, Btn("qmf向后翻页", ">", 24, 24)},
      // The system notices' mark (a picture, and an animation in the auto-play line) and the greeting's.
      {kChat, Anim("zv系统通知", 40, 16, "系统", 4, kRed)},
      {kChat, Anim("zv青晶", 16, 16, "晶", 4, 0x40A0E0)},

      // ---- 大分辨率对应.qmr: the large-layout forms of the base info and the shuffle ----
      {kLarge, Pic("放大版_基础分", 70, 26, "基础分", kBrown)},
      {kLarge, Pic("放大版_基础银", 70, 26, "基础银", kBrown)},
      {kLarge, Pic("放大版_叫分", 70, 26, "叫分", kBrown)},
      {kLarge, Pic("放大版_定主", 70, 26, "定主", kBrown)},
      {kLarge, Glyphs("放大版_base_分", "分", 22, 0xFFFFFF)},
      {kLarge, Glyphs("放大版_base_两", "两", 22, 0xFFFFFF)},
      {kLarge, Dig("放大版_digit_base", 22, 0xFFFFFF)},
      {kLarge, Anim("放大版_animation_shuffle", 220, 150, "洗牌", 12, 0xFFFFFF)},
  };
}

// The rows made by rule from the word tables: the chat-face index, each
// face large ("qmf" + name) and small ("qmfs" + name), and each voice word
// in both voices ("man_"/"woman_" + word).
void AddRuleRows(std::vector<SkinRow>& rows) {
  // Collects the text that maps a face's name to its number, as "嗯哈=0|白眼=1|" and so on, with a '|'
  // after the last entry too. A name must therefore contain neither '=' nor '|'.
  std::string index;
  int n = 0;
  // The number is the position in ChatFaceNames, the same count the loops below use for drawing,
  // so the text and the pictures agree as long as both walk that list from its start.
  for (const std::string& face : ChatFaceNames()) index += face + "=" + std::to_string(n++) + "|";
  // The content of the text file travels in the caption slot. This is the one row that sets an
  // extension of its own.
  rows.push_back({kChat, Item("表情索引", ItemKind::Text, 0, 0, 1, index, 0, ".txt")});
  // The first pass makes the large animated faces, the second the small still ones. For 白眼 that
  // gives "qmf白眼" at 40 pixels with 6 frames and "qmfs白眼" at 24 pixels with 1.
  for (int small = 0; small < 2; ++small) {
    // Starts again at 0 for each size, so both pictures of a name get the same index and with it
    // the same colour, brows and mouth. The index is passed in the height slot; a face is square,
    // so its width is enough to size it.
    int face = 0;
    for (const std::string& name : ChatFaceNames())
      rows.push_back({small ? kSmallFaces : kFaces,
                      Item((small ? "qmfs" : "qmf") + name, ItemKind::ChatFace, small ? 24 : 40, face++, small ? 1 : 6)});
  }
  // The height slot tells the voices apart, 0 for "man_" and 1 for "woman_". The bare word is
  // stored as the caption as well, so whoever makes the sound needn't strip the prefix from the
  // name: "对7" yields "man_对7" and "woman_对7", both with the caption "对7".
  for (int female = 0; female < 2; ++female)
    for (const std::string& word : VoiceWords())
      rows.push_back({kVoices, Item((female ? "woman_" : "man_") + word, ItemKind::Voice, 0, female, 1, word)});
}

}  // namespace

// The table is built on the first call and kept until the program ends, so callers may hold the
// reference. The language guarantees that a local static is initialised once, even when several
// threads make the first call together.
const std::vector<SkinRow>& SkinTable() {
  static const std::vector<SkinRow> table = [] {
    // The fixed rows come first and the generated ones are appended. That order matters in the
    // chat package, the one package with rows from both sources: its face index ends up after its
    // listed resources.
    std::vector<SkinRow> rows = FixedRows();
    AddRuleRows(rows);
    return rows;
  }();
  return table;
}

// Regroups the flat table by package. The items are copied, so a caller may change or move parts
// of the result without touching the shared table.
std::vector<SkinPackage> SkinManifest() {
  std::vector<SkinPackage> packages;
  // The load order decides the order of the packages, whatever the order of the rows. The table is
  // scanned once per package, which also keeps the items in table order within it.
  for (const char* file : kLoadOrder) {
    // The package exists before its rows are looked up, so a name in kLoadOrder without any rows
    // still yields a package, with an empty item list.
    SkinPackage package{file, {}};
    for (const SkinRow& row : SkinTable())
      if (row.package == package.file) package.items.push_back(row.item);
    packages.push_back(std::move(package));
  }
  return packages;
}

// Each name spells out the size given next to it, so the two have to be changed together. At
// 135x270 the height is more than 1.5 times the width, which makes Figure place the head near the
// top; the two square sizes get a lower, relatively larger-set head.
std::vector<FigureSize> FigureSizes() { return {{"32x32.png", 32, 32}, {"48x48.png", 48, 48}, {"135x270.png", 135, 270}}; }

// Each entry becomes part of two resource names and the caption of both rows, so changing even one
// punctuation mark renames the resources. Duplicates aren't filtered out: a word listed twice
// would give two rows with the same name in one package.
std::vector<std::string> VoiceWords() {
  std::vector<std::string> words = {"八张", "敦", "姊妹墩", "姊妹对", "小蚊子", "调主", "小王", "大王", "对小王", "对大王"};
  // Each number gives two words, the number itself and the number after "对": 7 adds "7" and "对7".
  // The range covers 13 values, as many as there are ranks in RankLabel.
  for (int n = 2; n <= 14; ++n) {
    words.push_back(std::to_string(n));
    words.push_back("对" + std::to_string(n));
  }
  // The phrases come after the generated number words. Unlike the chat faces, voices carry no
  // index, so a phrase may be added anywhere and no other row changes its name or caption.
  for (const char* phrase : {"哎哟，毁了毁了，我的娘咧", "哎哟，你打的牌这么好啊", "和你合作实在是太好了",
                             "快点出牌，和你打个牌真墨迹", "木治了，倒血霉咧", "你的牌忒厉害咧，一下子都给刮净咧",
                             "你都拽牌吧，你白吊打啦", "你会出牌吧，人家出的么你不知道么", "你这把别想拿分了",
                             "你这牌打臭了", "我联邦怎么是这户的呢", "抓紧出牌，这把打秃了",
                             "最后出这个吧，爱咋咋的吧"})
    words.push_back(phrase);
  return words;
}

// The position in this list is the number of the face, in the index text as well as in the
// drawing, so 嗯哈 is 0 and 坏笑 is 2. Inserting or removing a name in the middle renumbers the ones
// behind it and changes their looks; a name added at the end leaves the others as they are.
std::vector<std::string> ChatFaceNames() {
  return {"嗯哈", "白眼", "坏笑", "抽烟", "呲牙", "大哭", "调皮", "发怒", "飞吻", "流汗", "惊吓", "囧囧", "耍酷",
          "犯困", "鼻血", "拍砖", "爱钱", "好色", "好衰", "呕吐", "微笑", "委屈", "疑问", "头晕", "再见", "安静",
          "鄙视", "害羞", "魂魄", "加油", "抠鼻", "佩服", "睡觉", "捂耳", "邪恶", "不行", "好的", "爱心", "安慰",
          "抱歉", "闭嘴", "便便", "财神", "打牌", "大兵", "呆住", "电话", "凋谢", "恭喜", "鼓掌", "胡牌", "饥饿",
          "惊愕", "礼物", "没钱", "玫瑰", "敲打", "庆祝", "弱小", "生病", "生气", "胜利", "时间", "太阳", "偷笑",
          "投降", "握手", "无聊", "无奈", "羡慕", "心碎", "摇头", "有钱", "月亮", "炸弹", "咒骂", "猪头"};
}

// The text is one string joined from adjacent literals, so each line has to bring its own "\r\n";
// without it the next key would run on in the same line. A key belongs to the section named above
// it, so a new colour has to stand before "[BitmapResource]". A colour is three decimal numbers
// separated by spaces, and the dialog bitmap is given by file name only.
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
