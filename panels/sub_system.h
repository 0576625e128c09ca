// CSubSystem: the side panel, the right-hand column of the game window
// ("SubSystem"). It creates its bars as scene objects of their own, lays
// them out from top to bottom by the height rules (sub_system_layout.h),
// and is the one receiver of the framework messages and system-bar events
// that concern the bars and the chat. Bars are always found again by name;
// a missing bar is skipped.
//
// Sections: creation / layout / routing / hooks.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/area_widget.h"
#include "frame/frame_messages.h"
#include "frame/game_frame.h"
#include "panels/panel_events.h"
#include "panels/panel_host.h"
#include "panels/side_panel_notices.h"
#include "panels/sub_system_layout.h"

class Button;
class CanvasObject;
class CAdvertBar;
class CAdvertBarHost;
class CChatBox;
class CInputBar;
class CListHost;
class CMatchListBar;
class COperateBar;
class CUserListBar;
class SafeBoxHost;

// What the panel reads of the application and asks of it.
class CSubSystemHost : public CNoticePeople {
 public:
  virtual bool IsMatch() const = 0;
  virtual bool IsLookOn() const = 0;
  virtual bool IsRandomTableRoom() const = 0;
  bool IsRandomTableSeated() const override { return IsRandomTableRoom() && !IsLookOn(); }
  // Stand-alone (replay): no chat guard, own lines shown at once.
  virtual bool IsSoloMode() const = 0;
  // The application's chat-command hook: non-zero consumes the line.
  virtual int OnChatCommand(const char* /*text*/) { return 0; }
  // The chat request to the server.
  virtual int SendChat(const char* text) = 0;
  // The advice page: the game id, the platform's service host (a setting;
  // empty: no page), and the lobby that opens pages (kind 1).
  virtual std::int32_t GetGameID() const = 0;
  virtual std::string GetAdviceHost() const { return {}; }
  virtual int SendTextToLobby(const std::string& /*text*/, std::int32_t /*kind*/) { return 0; }
  // The screenshot: the game's name, the program's folder (ending in a
  // separator), and the capture written as JPEG (true only when the file
  // was written; none yet in the base).
  virtual std::string GetGameName() const { return {}; }
  virtual std::string GetProgramFolder() const { return {}; }
  virtual bool CaptureScreenToJpeg(const std::string& /*path*/, int /*quality*/) { return false; }
  // The application's score history (cleared at table changes).
  virtual void ClearScoreHistory() {}
  // Room options bit 0x4.
  virtual bool HasRoomOptionBit2() const = 0;
  // Not an onlooker, options 0x4 and configuration 0x1000000.
  virtual bool HasRoomConfigBit24() const = 0;
  virtual int GetUserDetail(std::int32_t userId) = 0;
  // The host the lists read through (also the table number and the chat
  // line the welcome goes through).
  virtual CListHost* GetListHost() = 0;
  virtual std::string GetRoomName() const = 0;
  virtual std::string GetRoomLocation() const = 0;
  // The frame window's notice download, started once the panel has begun.
  virtual void StartNoticeDownload() {}
  // What the advert bar reads (none: the panel has no advert bar).
  virtual CAdvertBarHost* GetAdvertBarHost() { return nullptr; }
  // The side panel's area and the page opener, handed to the chat box and
  // the input bar (none: the face panel and the silver menu stay where they
  // are, chat links open unsigned).
  virtual CPanelHost* GetPanelHost() { return nullptr; }
  // What the input bar's safe-box flows read of the application (none: the
  // bar's safe-box entries do nothing).
  virtual SafeBoxHost* GetSafeBoxHost() { return nullptr; }
};

class CSubSystem : public AreaWidget, public CSidePanelQueries {
 public:
  static constexpr const char* kName = "SubSystem";
  static constexpr const char* kAdvertBarName = FrameAdvertBar::kName;
  static constexpr const char* kMatchListBarName = "MatchListBar";
  static constexpr const char* kUserListBarName = FRAME_USER_LIST_BAR_NAME;
  static constexpr const char* kChatBoxName = "ChatBox";
  static constexpr const char* kInputBarName = "InputBar";
  static constexpr const char* kFaceButtonName = "系统栏表情按钮";
  static constexpr const char* kSafeBoxButtonName = "系统栏划银按钮";

  explicit CSubSystem(CSubSystemHost* host) : host_(host) {}
  ~CSubSystem() override = default;

  // ---- creation ----
  // The bars of the mode; the chat box and the input bar get the host's
  // panel host.
  void OnCreated() override;
  // ---- layout ----
  void Build() override;
  // Score history, rows, match name and own figure; the welcome line in
  // the chat; then the notice download.
  void Start() override;
  // ---- routing: every event counts as handled ----
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- hooks ----
  virtual void UpdateScoreBar() {}
  virtual void UpdateMatchList();
  virtual void ClearChat();
  // The screen into the program's temp folder as "<name>.jpg", and a line
  // linking to the folder when it was saved.
  virtual void TakeScreenshot();
  // The platform's advice page for this game, opened by the lobby.
  virtual void OpenAdvicePage();
  virtual void ShowFacePanel();
  // A face: into the edit (always with `insert`, else when the edit holds
  // something), or sent at once.
  virtual void SetInputText(const char* text, EventParam position, std::int32_t insert);
  // The own line: cut to the limit, guarded, offered to the chat-command
  // hook, sent (and shown at once in stand-alone mode).
  virtual void SendChat(const char* text);
  virtual void ShowChatFrom(const NoticeBody& record);
  virtual void ShowChatLine(const NoticeBody& record);
  virtual void AppendChatText(const char* text);
  virtual void OnMatchWaiting() {}
  // The advert bar (CAdvertBar, when the host answers for one): placed at
  // the top, then its browser and table are laid out.
  virtual SceneObject* CreateAdvertBar();
  virtual void LayoutAdvertBar(SceneObject* bar);
  virtual void NavigateAdvertBar(SceneObject* bar, const char* url);
  virtual void ShowScoreHistory(SceneObject* bar);
  virtual COperateBar* CreateOperateBar();
  virtual CUserListBar* CreateUserListBar();
  virtual CMatchListBar* CreateMatchListBar();
  virtual CChatBox* CreateChatBox();
  virtual CInputBar* CreateInputBar();
  virtual std::int32_t GetAdvertBarHeight() const { return Heights().advert; }
  virtual std::int32_t GetOperateBarHeight() const { return Heights().operate; }
  virtual std::int32_t GetMatchListBarHeight() const { return Heights().matchList; }
  virtual std::int32_t GetUserListBarHeight() const { return Heights().userList; }
  virtual std::int32_t GetUserRowHeight() const { return Heights().userRow; }
  virtual std::int32_t GetChatBoxHeight() const { return Heights().chat; }
  std::int32_t GetInputBarHeight() const override { return Heights().input; }
  virtual void LoadQuickChatPhrases();
  virtual void UpdateQuickSilver();
  virtual void ReloadQuickSilver();
  virtual void ShowAmuletNotice(const NoticeBody& record);
  virtual std::int32_t OnChairText(EventParam) { return 0; }
  virtual void ShowPlayerEnter(const NoticeBody& user);
  virtual void ShowPlayerLeave(const NoticeBody& user);
  virtual void ShowLookerEnter(const NoticeBody& user);
  virtual void ShowLookerLeave(const NoticeBody& user);
  virtual void ShowRandomTable();
  virtual void ShowTableChanged();
  virtual void ShowSilverNotice(const NoticeBody& record);
  virtual void ShowLotteryState(const NoticeBody& record);
  virtual void ShowLotteryState2(const NoticeBody& record);
  virtual void ShowLotteryResult(const NoticeBody& record);
  virtual void ShowLotteryBroadcast(const NoticeBody& record);
  virtual void ShowSystemNotice(const NoticeBody& record);
  // The advert bar's score history redrawn and scrolled back.
  virtual void RefreshScoreHistory(SceneObject* bar);
  CAdvertBar* GetAdvertBar() const;

  // The inputs of the height rules as they stand now.
  SubSystemLayoutInput LayoutInput() const;

  CChatBox* GetChatBox() const;
  CInputBar* GetInputBar() const;
  CUserListBar* GetUserListBar() const;
  CMatchListBar* GetMatchListBar() const;
  COperateBar* GetOperateBar() const;

 protected:
  CSubSystemHost* Host() const { return host_; }
  // The layout for the heights: every bar found is placed; the score bar's
  // place goes to LayoutScoreBar between the advert bar and the match list.
  void LayoutBars(const SubSystemHeights& heights, std::int32_t inputExtraWidth);
  // Every bar found goes to its place (a chat box without room hides).
  void ApplyBarPlaces(const SubSystemPlaces& places);
  virtual void LayoutScoreBar(const BarPlace&) {}
  // Outside match mode, between the advert bar and the user list.
  virtual void CreateMiddleBars() {}
  // The start step's bar calls (own figure, rows, match name, score history).
  void StartBars();
  // The welcome line and the notice download, when the chat box exists.
  void Welcome(bool alwaysNameTable);
  // The welcome line; a seated player of a random-table room is told only
  // the room unless `alwaysNameTable`.
  std::string WelcomeLine(bool alwaysNameTable) const;
  // The panel's heights as the (possibly replaced) rules give them.
  SubSystemHeights RuleHeights() const;
  CChatGuard m_chatGuard;  // the last own line that passed
  CanvasObject* m_pSystemBar = nullptr;

 private:
  struct SystemBarButton {
    const char* image;
    EventType click;
    const char* name;  // none: unnamed
    const char* tooltip;
  };
  // A button of the system bar, handed to the input bar, which places it.
  Button* CreateSystemBarButton(CInputBar& bar, const SystemBarButton& entry);
  SubSystemHeights Heights() const { return ComputeSubSystemHeights(LayoutInput()); }
  std::int32_t ImageHeight(const char* name) const;
  template <class T>
  T* FindBar(const char* name) const {
    return dynamic_cast<T*>(FindObjectByName(name));
  }

  // A notice line through the application's chat notice.
  void Append(const std::string& line);
  // The score history cleared (optionally) and redrawn, with an advert bar.
  void RedrawScoreHistory(bool clear);

  CSubSystemHost* host_ = nullptr;
};
