/*
 * Decides whether a player may leave a table, and carries out the leave. RunQuitRules sends no
 * leave request itself: true lets the caller go on, false means the player stays for now, with a
 * chat line or, when there is a frame, a box as the answer. In LeaveTable only a zero result from
 * the connection tells the lobby and stops the communication thread.
 */
#include "frame/quit_rules.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "platform/game_connection.h"
#include "port/clock.h"

namespace {
constexpr std::uint32_t kQuitGuardMs = 30000;
constexpr std::uint32_t kQuitColour = 2906200;
}  // namespace

bool RunQuitRules(CGameFrameApp& app, CGameFrame* frame) {
  std::string text;
  if (app.IsLookOn() || !app.GetConnection()->QueryLeave(text)) return true;
  const QuitRequestState& quit = app.QuitState();
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
  const std::uint32_t since = port::TickCount() - quit.tick;
  if (app.IsStateFlagSet() && quit.tick != 0 && since < kQuitGuardMs) {
    char line[160];
    // 12500 ms after the request the line shows 30 - 12 = 18 seconds; the guard above keeps the
    // figure between 1 and 30.
    std::snprintf(line, sizeof line, " <c=%u>已经请求退出，请耐心等候其他玩家回应(%u秒)。\r\n", kQuitColour,
                  30 - since / 1000);
    app.AppendChatText(line);
    return false;
  }
  if (app.CanRequestForceQuit()) {
    if (frame) frame->ShowForceQuitBox();
    return false;
  }
  if (!frame) return false;
  const EventRecord none{};
  if (app.HasRoomOptionBit14()) {
    frame->ShowMessageBox("生命不息，战斗不止，请继续游戏。\r\n(如果游戏中有玩家长时间不活动，请您等待2分钟后再退出)", &none,
                          &none, 5, 0x31, "qmf打牌");
  } else {
    // The box gets an FMSG_BOX_OK record addressed to the frame, and this call still returns
    // false.
    const EventRecord ok = MakeEvent(frame->GetId(), FMSG_BOX_OK, 0, 0);
    frame->ShowMessageBox("游戏还没有结束，现在退出要扣你分，还要扣你银子。确定退出吗？", &ok, &none, 5, 0x35,
                          "qmf疑问");
  }
  return false;
}

bool LeaveTable(CGameFrameApp& app, CGameFrame* frame) {
  std::string text;
  if (app.GetConnection()->LeaveGame(text, app.GetUserID(), app.GetChairNO()) != 0) {
    if (frame) {
      const EventRecord none{};
      frame->ShowMessageBox(text.c_str(), &none, &none, 5, 0, nullptr);
    }
    return false;
  }
  app.SendLobbyNotice();
  app.StopCommThread();
  return true;
}

std::string ForceQuitPrompt(bool silverRoom) {
  char prompt[256];
  std::snprintf(prompt, sizeof prompt,
                "游戏还没结束，强退操作将扣除大量%s。输入理由请求其他玩家同意。（最多30个汉字，最多请求2次）",
                silverRoom ? "银两" : "积分");
  return prompt;
}
