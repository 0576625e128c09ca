// The numbers the frame speaks in: framework messages (FMSG_) between the
// frame scene ("GameFrame"), the table view ("MainGame") and the side panel
// ("SubSystem"); the frame scene's own window-button and box events; the
// server's notice ids (NTF_) with a framework handler; the frame window's
// messages and timers.
//
// A framework message is an EventRecord with target 0 handed straight to
// the receiver's OnEvent; a pointer in param1 is valid during that call
// only. Where a notice body travels, param1 points at the body followed by
// one NUL byte and param2 is the body's length.
#pragma once

#include <cstdint>

#include "engine/core/event_record.h"

// ---- framework messages ----------------------------------------------------------
constexpr EventType FMSG_ARRANGE_TABLE = 80000002;
constexpr EventType FMSG_RELOAD_TABLE = 80000003;
constexpr EventType FMSG_MATCH_BEGIN_SHOWN = 80000006;
constexpr EventType FMSG_ENTER_REPLY_210200 = 80000011;
constexpr EventType FMSG_ENTER_REPLY_210210 = 80000012;
constexpr EventType FMSG_ENTER_REPLY_210220 = 80000013;
constexpr EventType FMSG_PLAYER_ENTER = 80000014;
constexpr EventType FMSG_LOOKER_ENTER = 80000015;
constexpr EventType FMSG_PLAYER_LEAVE = 80000016;
constexpr EventType FMSG_LOOKER_LEAVE = 80000017;
constexpr EventType FMSG_RANDOM_TABLE = 80000018;
constexpr EventType FMSG_REFRESH_USERS = 80000019;
constexpr EventType FMSG_TABLE_CHANGED = 80000020;
constexpr EventType FMSG_SILVER_NOTICE = 80000021;
constexpr EventType FMSG_MATCH_DATA = 80000022;
constexpr EventType FMSG_REQUEST_201161 = 80000024;
constexpr EventType FMSG_MATCH_BEGIN = 80000025;
constexpr EventType FMSG_MATCH_OVER = 80000026;
constexpr EventType FMSG_MATCH_WON = 80000027;
constexpr EventType FMSG_MATCH_WAIT_VALUE = 80000028;
constexpr EventType FMSG_MATCH_RESULT = 80000029;
constexpr EventType FMSG_MATCH_WAIT = 80000030;
constexpr EventType FMSG_SIGN_UP = 80000039;
constexpr EventType FMSG_WITHDRAW = 80000040;
constexpr EventType FMSG_BUY_CHARACTER = 80000041;
constexpr EventType FMSG_COUNTDOWN_TICK = 80000045;
constexpr EventType FMSG_SHOW_DETAIL = 80000047;
constexpr EventType FMSG_DETAIL_LEAVE = 80000048;
constexpr EventType FMSG_DETAIL_ENTER = 80000049;
constexpr EventType FMSG_DETAIL_EXIT = 80000050;
constexpr EventType FMSG_HIDE_DETAIL = 80000051;
constexpr EventType FMSG_RESULT_DIALOG_SHOWN = 80000052;
constexpr EventType FMSG_RESULT_DIALOG_OPENING = 80000053;
// To the side panel's bars: the advert bar draws its score history again;
// the user list lays out its rows again, or empties its lookup.
constexpr EventType FMSG_SCORE_HISTORY = 80000054;
constexpr EventType FMSG_USER_LIST_REFRESH = 80000055;
constexpr EventType FMSG_USER_LIST_RESET = 80000056;
// The scene object name of the side panel's user list, which the frame finds
// by name to tell it the two above and to place the detail board beside it.
constexpr const char* FRAME_USER_LIST_BAR_NAME = "UserListBar";
constexpr EventType FMSG_CHAT_TEXT = 80000057;
constexpr EventType FMSG_CHAT_MESSAGE = 80000058;
constexpr EventType FMSG_NOTICE_211200 = 80000059;
constexpr EventType FMSG_ADVERT_TEXT = 80000060;
constexpr EventType FMSG_NOTICE_211900 = 80000061;
constexpr EventType FMSG_CHAIR_NAMES = 80000062;
constexpr EventType FMSG_IDLE_KICK_NOTICE = 80000063;
constexpr EventType FMSG_NOTICE_211430 = 80000064;
constexpr EventType FMSG_NOTICE_211440 = 80000065;
constexpr EventType FMSG_LOTTERY_STATE = 80000066;
constexpr EventType FMSG_LOTTERY_STATE2 = 80000067;
constexpr EventType FMSG_LOTTERY_RESULT = 80000068;
constexpr EventType FMSG_LOTTERY_BROADCAST = 80000069;
constexpr EventType FMSG_SERVER_TEXT = 80000070;
constexpr EventType FMSG_DOWNLOADED_NOTICE = 80000071;
// To the side panel's input bar (found by this name): its quick set of the
// game's silver to the amount in param1.
constexpr EventType FMSG_INPUT_BAR_QUICK_SET = 80000081;
constexpr const char* FRAME_INPUT_BAR_NAME = "InputBar";
constexpr EventType FMSG_MATCH_WAIT_SHOWN = 80000082;
constexpr EventType FMSG_BOX_OK = 80000089;
constexpr EventType FMSG_BOX_CANCEL = 80000090;
constexpr EventType FMSG_IDLE_KICK = 80000102;

// ---- the frame scene's own events ---------------------------------------------------
constexpr EventType FEV_FORCE_QUIT_REASON = 80000008;  // p1: heap copy of the reason (the frame frees it)
constexpr EventType FEV_FORCE_QUIT_CANCELLED = 80000009;
constexpr EventType FEV_ANSWER_QUIT = 80000010;        // p1: asking user id, p2: 1 agree, 0 refuse
constexpr EventType FEV_EMPTY_42 = 80000042;
constexpr EventType FEV_SETTINGS_CLICK = 80000083;     // to the MainGame: the game opens its settings
constexpr EventType FEV_SETTINGS = 80000085;
constexpr EventType FEV_HELP = 80000086;
constexpr EventType FEV_SHOP = 80000087;
constexpr EventType FEV_CLOSE = 80000088;
constexpr EventType FEV_TITLE_DRAG_ON = 80000091;
constexpr EventType FEV_TITLE_DRAG_OFF = 80000092;
constexpr EventType FEV_TOGGLE_MAXIMIZE = 80000093;
constexpr EventType FEV_MINIMIZE = 80000094;
constexpr EventType FEV_DRAG_MOVE = 80000095;
constexpr EventType FEV_DRAG_BEGIN = 80000096;         // p2: the input state (the point)
constexpr EventType FEV_DRAG_END = 80000097;
constexpr EventType FEV_AWARD_LINK = 80000098;
constexpr EventType FEV_EXCHANGE_LINK = 80000099;

// ---- notices with a framework handler ----------------------------------------------------
constexpr std::uint32_t NTF_SERVER_TEXT = 60031;
constexpr std::uint32_t NTF_CALL_PLAYER = 201200;
constexpr std::uint32_t NTF_CHAT = 201210;
constexpr std::uint32_t NTF_QUIT_REQUEST = 201212;
constexpr std::uint32_t NTF_QUIT_ANSWER = 201213;
constexpr std::uint32_t NTF_SERVER_MESSAGE_BOX = 210530;
constexpr std::uint32_t NTF_FORCED_END = 211000;
constexpr std::uint32_t NTF_PLAYER_LEFT = 211010;
constexpr std::uint32_t NTF_PLAYER_SEATED = 211011;
constexpr std::uint32_t NTF_LOOKER_LEAVE = 211020;
constexpr std::uint32_t NTF_LOBBY_RELAY = 211025;
constexpr std::uint32_t NTF_RANDOM_TABLE = 211028;
constexpr std::uint32_t NTF_USER_SCORES = 211030;
constexpr std::uint32_t NTF_SILVER_NOT_ENOUGH = 211110;
constexpr std::uint32_t NTF_PLAYER_NOT_SEATED = 211120;
constexpr std::uint32_t NTF_SCORE_NOT_ENOUGH = 211130;
constexpr std::uint32_t NTF_SCORE_OVER_LIMIT = 211132;
constexpr std::uint32_t NTF_PLAYER_BOUTS_LIMIT = 211134;
constexpr std::uint32_t NTF_TABLE_BOUTS_LIMIT = 211136;
constexpr std::uint32_t NTF_OUT_OF_OPEN_HOURS = 211137;
constexpr std::uint32_t NTF_TABLE_END_TEXT = 211138;
constexpr std::uint32_t NTF_ELIMINATION_ROUND = 211150;
constexpr std::uint32_t NTF_MATCH_PLAYERS = 211170;
constexpr std::uint32_t NTF_MATCH_OVER = 211190;
constexpr std::uint32_t NTF_MATCH_RESULT = 211191;
constexpr std::uint32_t NTF_MATCH_STARTED = 211199;
constexpr std::uint32_t NTF_NOTICE_211200 = 211200;
constexpr std::uint32_t NTF_MATCH_SYSTEM_CANCEL = 211201;
constexpr std::uint32_t NTF_NOTICE_211202 = 211202;
constexpr std::uint32_t NTF_SIGN_UP_OK = 211203;
constexpr std::uint32_t NTF_WITHDRAWN = 211204;
constexpr std::uint32_t NTF_SIGN_UP_FAILED = 211205;
constexpr std::uint32_t NTF_WITHDRAW_FAILED = 211206;
constexpr std::uint32_t NTF_ELIMINATION_FULL = 211210;
constexpr std::uint32_t NTF_WAIT_OTHER_TABLES = 211220;
constexpr std::uint32_t NTF_GAME_TIMEOUT = 211230;
constexpr std::uint32_t NTF_NOTICE_211241 = 211241;
constexpr std::uint32_t NTF_NOTICE_211242 = 211242;
constexpr std::uint32_t NTF_NOTICE_211243 = 211243;
constexpr std::uint32_t NTF_NOTICE_211400 = 211400;
constexpr std::uint32_t NTF_GAME_RESULT = 211410;
constexpr std::uint32_t NTF_NOTICE_211430 = 211430;
constexpr std::uint32_t NTF_NOTICE_211440 = 211440;
constexpr std::uint32_t NTF_NOTICE_211510 = 211510;
constexpr std::uint32_t NTF_NOTICE_211600 = 211600;
constexpr std::uint32_t NTF_TABLE_CHANGED = 211700;
constexpr std::uint32_t NTF_IDLE_BOUTS = 211800;
constexpr std::uint32_t NTF_NOTICE_211900 = 211900;
constexpr std::uint32_t NTF_NOTICE_211910 = 211910;
constexpr std::uint32_t NTF_IDLE_KICK = 211920;
constexpr std::uint32_t NTF_NOTICE_214100 = 214100;
constexpr std::uint32_t NTF_NOTICE_214101 = 214101;
constexpr std::uint32_t NTF_NOTICE_214102 = 214102;
constexpr std::uint32_t NTF_NOTICE_214103 = 214103;

// ---- the frame window ---------------------------------------------------------------------
constexpr std::uintptr_t FRAME_TIMER_LOBBY_WATCH = 1;
constexpr std::uintptr_t FRAME_TIMER_NOTICE = 2;
constexpr std::uintptr_t FRAME_TIMER_CLOSE = 3;
constexpr std::uintptr_t FRAME_TIMER_PULSE = 5;
constexpr std::uint32_t FRAME_LOBBY_WATCH_MS = 1000;
constexpr std::uint32_t FRAME_CLOSE_DELAY_MS = 3000;
constexpr std::uint32_t WM_NOTICE_DOWNLOADED = 0x8617;
// A text of this process for the chat (wParam: a NUL-terminated text that
// stays valid during the call).
constexpr std::uint32_t WM_GAME_CHAT_EVENT = 0x85B5;
// Windows' query of a window's size limits (lParam: MinMaxInfo*).
