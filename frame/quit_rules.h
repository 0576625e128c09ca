// What the main window's close and the frame scene's own quit question
// share: the decisions of a player who wants to leave, and the leave itself.
#pragma once

#include <string>

class CGameFrame;
class CGameFrameApp;

// The decisions before leaving a table (the match's own dialog aside): an
// onlooker, or a player whose leaving breaks no game, may leave (true);
// otherwise the pending request's wait line, the force-quit reason box, the
// keep-playing box or the confirmation is shown (false).
bool RunQuitRules(CGameFrameApp& app, CGameFrame* frame);

// The leave request. Left (or no answer): the lobby is told and the
// communication thread stops (true). A refusal's text is shown in the
// frame's box and the game goes on (false).
bool LeaveTable(CGameFrameApp& app, CGameFrame* frame);

// The force-quit reason box's prompt: what leaving costs (silver in a
// silver room, else points) and the limits of the request.
std::string ForceQuitPrompt(bool silverRoom);
