// Event numbers, skin names and texts of the bid box, the trump boxes and
// the info panel of the table view.
#pragma once

#include "engine/core/event_record.h"

// Drags of the boxes (the box's drag handed to the view).
constexpr EventType VIEWEV_BID_BOX_DRAG = 80000125;
constexpr EventType VIEWEV_CALL_BOX_DRAG = 80000126;
constexpr EventType VIEWEV_DECIDE_BOX_DRAG = 80000127;
// Bid box buttons.
constexpr EventType VIEWEV_BID_LOWER = 80000145;
constexpr EventType VIEWEV_BID_RAISE = 80000146;
constexpr EventType VIEWEV_BID_CONFIRM = 80000147;
constexpr EventType VIEWEV_BID_PASS = 80000148;
// Call box: spades, hearts, clubs, diamonds, then the confirm button.
constexpr EventType VIEWEV_PICK_SPADES = 80000149;
constexpr EventType VIEWEV_PICK_HEARTS = 80000150;
constexpr EventType VIEWEV_PICK_CLUBS = 80000151;
constexpr EventType VIEWEV_PICK_DIAMONDS = 80000152;
constexpr EventType VIEWEV_CALL_CONFIRM = 80000153;
// Fixing box: four suits, small joker, big joker, automatic.
constexpr EventType VIEWEV_DECIDE_FIRST = 80000154;
constexpr EventType VIEWEV_DECIDE_LAST = 80000160;

namespace bidding_names {

constexpr const char* kBidBox = "游戏叫分框";
constexpr const char* kBidLower = "叫分框左箭头";
constexpr const char* kBidRaise = "叫分框右箭头";
constexpr const char* kBidButton = "叫分框叫分";
constexpr const char* kPassButton = "叫分框不叫";
constexpr const char* kBidDigits = "digit_auction";
constexpr const char* kCallBox = "游戏叫主框";
constexpr const char* kCallSuits[4] = {"叫主黑桃", "叫主红桃", "叫主草花", "叫主方块"};
constexpr const char* kCallConfirm = "叫主确定";
constexpr const char* kDecideBox = "游戏定主框";
constexpr const char* kDecideButtons[7] = {"定主黑桃", "定主红桃", "定主草花", "定主方块",
                                           "定主小王", "定主大王", "定主自动"};
constexpr const char* kDecideHint = "定主提示";
constexpr const char* kSoundBid = "Snd_auction";
constexpr const char* kSoundPass = "Snd_giveup";
constexpr const char* kFace = "宋体";

constexpr const char* kBidTooLow = "分值要大于上次叫分%d, 请重新设定";
constexpr const char* kBidNotStep = "分值要为10的倍数, 请重新设定";
constexpr const char* kCallerLine = " <z=zv系统通知> 叫主：<c=255>%s<>\r\n";
constexpr const char* kSystemCaller = "系统";

constexpr const char* kMatchBox = "比赛信息框";
constexpr const char* kKnockoutByGames = "定局淘汰";

}  // namespace bidding_names
