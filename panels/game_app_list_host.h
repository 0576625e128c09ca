// CGameAppListHost: the side panel's lists in the running client. Over the
// application's answers (CAppListHost) it takes what belongs to the frame
// scene from the frame: the character images of the paint module, the
// frame's request for a user's details, and the notification handler's
// call notice.
#pragma once

#include <cstdint>
#include <string>

#include "panels/list_host.h"

class CGameFrameApp;

class CGameAppListHost : public CAppListHost {
 public:
  explicit CGameAppListHost(CGameFrameApp& app);

  // The frame scene's name of the figure's picture; empty before the frame
  // exists or when there is no picture.
  std::string GetCharacterImagePath(std::int32_t figure, int size) const override;
  // The frame hands the request on (to the lobby, or alone to its own board).
  void ShowUserDetails(std::int32_t userId, int hideBoard) override;
  // The call line, as the server's echo of the call would write it.
  void OnCallPlayer(const CallPlayerRecord& record) override;

 private:
  CGameFrameApp& frameApp_;
};
