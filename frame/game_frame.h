// CGameFrame: the root scene object of the main window ("GameFrame"). It
// draws the window's chrome itself (title bar with icon, title and window
// buttons, side and bottom borders, the table background), lays out the
// table view ("MainGame") and the side panel ("SubSystem") with the
// splitter bar between them, moves, maximises, restores and minimises the
// main window, holds the match widgets, and turns the events of its buttons
// and boxes into actions. Its relays hand framework messages to the two
// children in a fixed order.
//
// The game derives its frame scene from this one: it loads the skin
// packages, creates the table view and the side panel (attaching them with
// GetMainGameName / GetSubSystemName in OnChromeCreated) and may replace
// every hook. The boxes (system boxes on the nine-slice panel), the match
// screens and boards and the detail board are virtual operations built
// here (game_frame_match.cpp, game_frame_result.cpp, game_frame_detail.cpp);
// a game may replace any of them.
//
// Sections (game_frame.cpp): construction and creation / chrome / layout /
// window / events / links / boxes. Relays: game_frame_relays.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/widgets/area_widget.h"
#include "port/rect.h"

class Button;
class CanvasObject;
class CGameFrameApp;
class CSystemInfoBox;
struct EffectGroup;
class EventQueueRunner;
class CKestrionWnd;
class ImageTextLabel;
class SpriteObject;
struct MatchResultRecord;
class ImageNumber;
class RichTextBox;
struct PlayerRankRecord;
struct UserInfo;

// What the frame asks of the splitter bar between the table view and the
// side panel (the side panel's work provides the bar).
class FrameSplitter {
 public:
  virtual ~FrameSplitter() = default;
  virtual bool IsCollapsed() const = 0;
  virtual void SetCollapsed(bool collapsed) = 0;
  virtual std::int32_t GetBarWidth() const = 0;
  // Places the bar between left and right edges x .. x + width, top .. bottom.
  virtual void Place(std::int32_t x, std::int32_t top, std::int32_t bottom) = 0;
};

// What the frame asks of the side panel's advert bar, the scene object
// named kName (the side panel's work provides the bar).
class FrameAdvertBar {
 public:
  static constexpr const char* kName = "AdvertBar";
  virtual ~FrameAdvertBar() = default;
  // Opens the advert page once the launch data is taken.
  virtual void LoadAdvertPage() = 0;
  // Whether the advert tab (with its browser window) is the one shown; the
  // browser is hidden while the frame lays the scene out and shown again after.
  virtual bool IsAdvertTab() const = 0;
  virtual void HideBrowser() = 0;
  virtual void ShowBrowser() = 0;
  // Clicks every link of the page whose text is the given one (GBK).
  virtual void ClickLink(const char* text) = 0;
};

class CGameFrame : public AreaWidget {
 public:
  static constexpr std::int32_t kDefaultTopHeight = 25;
  static constexpr std::int32_t kDefaultSideWidth = 3;
  static constexpr std::int32_t kDefaultBottomHeight = 3;
  static constexpr std::uint32_t kImageColourKey = 0xff00ff;
  static constexpr std::uint32_t kMissingColourKey = 0x4cb122;
  static constexpr double kTopZ = 100100.0;
  static constexpr double kSideZ = 100000.0;
  static constexpr double kBottomZ = 100001.0;

  explicit CGameFrame(CGameFrameApp& app);
  ~CGameFrame() override;

  // ---- engine slots ----
  // The engine's own boards and boxes stay reachable beside the frame's.
  using Widget::ShowMessageBox;
  using Widget::ShowSystemBoard;
  void OnCreated() override;
  std::uint32_t OnEvent(const EventRecord& record) override;
  void Build() override;
  void Start() override;

  // ---- creation and chrome ----
  virtual void InitLayoutSettings();
  virtual void LoadSkinPackages() {}
  virtual void CreateTableBackground();
  // Tiles the table pattern image over the whole view, when the skin has it.
  void TileTablePattern();
  virtual void CreateFrameTop();
  virtual void CreateFrameLeft();
  virtual void CreateFrameRight();
  virtual void CreateFrameBottom();
  virtual void CreateSplitterBar();
  virtual void CreateFrameButtons();
  virtual void OnChromeCreated() {}
  // Keep the object as the table view / side panel, name it and register it
  // with this frame as creator.
  virtual void GetMainGameName(SceneObject* object);
  virtual void GetSubSystemName(SceneObject* object);
  virtual std::int32_t GetDefaultSidePanelWidth();
  // The width the side panel is given at the next layout (0: none, the
  // table view takes the room); the splitter calls it before `Build`.
  void SetSidePanelWidth(std::int32_t width);
  // The splitter bar; none here (the side panel's work makes one).
  virtual FrameSplitter* CreateSplitter() { return nullptr; }

  // ---- relays (game_frame_relays.cpp) ----
  virtual void RelayEvent11();
  virtual void RelayEvent12();
  virtual void RelayEvent13();
  virtual void OnRandomTableAssigned();
  virtual void OnPlayerEnter(UserInfo* user);
  virtual void OnPlayerLeave(UserInfo* user);
  virtual void OnLookerEnter(UserInfo* user);
  virtual void OnLookerLeave(UserInfo* user);
  virtual void OnTableChanged();
  virtual void OnSilverNotice(const void* record);
  virtual void RelayEvent62(const void* record);
  virtual void RelayEvent3();

  // ---- match screens, boards and details ----
  // The countdown to the start, the give-up button and the welcome line
  // (game_frame_match.cpp).
  virtual void ShowMatchWaitBoard();
  virtual void ShowMatchWelcome();
  // End boards: the wait sprite shows why the player cannot play, and the
  // client closes m_nBoardCloseDelay seconds later.
  virtual void ShowWashoutBoard() { ShowEndBoard("bit_Washout"); }
  virtual void ShowMatchEndBoard() { ShowEndBoard("bit_MatchEnd"); }
  virtual void ShowMatchStartedBoard() { ShowEndBoard("bit_MatchStarted"); }
  virtual void ShowMatchLateBoard() { ShowEndBoard("bit_MatchLate"); }
  virtual void ShowWaitSignUpCheckBoard() { ShowEndBoard("bit_WaitSignUpCheck"); }
  virtual void ShowSystemRejectedBoard() { ShowEndBoard("bit_SystemRejected"); }
  void ShowEndBoard(const char* image);
  void StartCountdown();
  void TickCountdown();
  void HideCountdown();
  virtual void ShowSystemCancelBoard();
  // The sign-up button under the wait sprite with the fee beside it.
  virtual void ShowNoSignUpBoard();
  virtual void ShowSelfCancelBoard();
  // The server's sign-up answers: the screens hidden, a text board, and the
  // match entered again.
  virtual void OnSignUpSucceeded();
  virtual void OnWithdrawn();
  // A text board over the table (needs "bit_systemboard").
  virtual void ShowSystemBoard(const char* text, std::uint32_t colour, std::int32_t fontHeight);
  virtual void ShowEliminationRound();
  // The match begins: the window to the front, the begin animation.
  virtual void OnMatchBegin(const void* body, std::size_t length);
  // Notice 211220 (at least 28 bytes): a chat line or a named board, and
  // the tables still playing.
  virtual void ShowMatchNotice(const void* body, std::size_t length);
  void HideMatchScreens();
  // The banner over the table plays the named animation once.
  virtual void ShowMatchResultBoard(const char* image);
  virtual void HideMatchResultBoard();
  // Kinds 1, 3 and 4: the wait sprite's animations.
  virtual void ShowWaitAnimation(std::int32_t kind);
  // Notice 211241: the rank details drawn and placed beside the user list, pinned.
  virtual void ShowPlayerBoardOf(const void* body, std::size_t length);
  // The match-won notice (40 bytes) and the result (224 bytes) wait their
  // turn on the frame's event queue; a short body is dropped.
  virtual void SendEvent27(const void* body, std::size_t length);
  virtual void QueueEvent29(const void* body, std::size_t length);
  // Another player asks to leave (body: user id at 0, message at 20): a
  // sliding request box with the user's small character picture when the
  // user is known; unanswered it refuses.
  virtual void ShowQuitRequest(const void* body, std::size_t length);
  // Slides a request box in at the lower right, above the other boxes.
  virtual void FlashIfInactive(SceneObject* box);
  // ---- match result dialog (game_frame_result.cpp) ----
  // The player's final result over the table; a result while the dialog is
  // shown is kept for the award link but not shown.
  virtual void ShowMatchResult(const MatchResultRecord& record);
  virtual void HideMatchBoards();
  // The match-won record's turn: the result boards hidden, the win sound.
  virtual void OnMatchWon(const void* record);
  // The wait sprite, the tables label and the sign-up buttons hidden.
  virtual void HideResultBoards();

  // ---- detail board (game_frame_detail.cpp) ----
  // Draw the board without showing or moving it.
  virtual void ShowPlayerDetail(const UserInfo& user);
  virtual void ShowPlayerRankDetail(const PlayerRankRecord& record);
  // Shows the board near a point of the view, opening away from the nearer edges.
  virtual void ShowPlayerBoard(std::int32_t userId, std::int32_t x, std::int32_t y);
  // Shows the board at the table's right edge level with the user list bar.
  virtual void PlaceDetailBoard(std::int32_t userId, std::int32_t pinned);
  virtual void ShowPlayerDetailFor(std::int32_t userId, std::int32_t x, std::int32_t y);
  // Alone: the known user's details at the cursor; with a lobby, the lobby
  // is asked to show the user.
  void PopupPlayerMenu(std::int32_t userId, std::int32_t hide);
  virtual void ShowPlayerDetailAtCursor();
  virtual void ClearMatchBoards();
  virtual void OnDetailClosed(std::int32_t userId);
  // The name under which the paint module knows the character's picture of
  // that size kind (player_detail.h), its file loaded from the character's
  // folder when needed; character 0's when the file is missing; empty when
  // there is none.
  virtual std::string BuildCharacterImagePath(std::int32_t character, int sizeKind);
  // The user whose details the board holds (0: none), shown or not.
  virtual std::int32_t GetDetailUser() const { return m_nDetailUser < 0 ? 0 : m_nDetailUser; }
  // Whether the board is on the screen with this user's details.
  bool IsDetailShownFor(std::int32_t userId) const;
  // The auto-play animation over the table, made on first use.
  virtual void ShowAutoPlaying(std::int32_t show);

  // ---- quit ----
  // Leaves the game: the leave request; once left the lobby is told, the
  // communication thread stops and the window is asked to close; a refusal
  // is shown and the game goes on.
  virtual void ConfirmQuit();
  // The main window's decisions for a table (match aside), leaving through
  // ConfirmQuit.
  virtual void AskQuit();
  // The match's quit dialog over the table (made once): its OK runs the
  // window's quit rules, which open it again while the match runs; its
  // Cancel hides it.
  virtual void ShowQuitDialog();
  // The force-quit reason box; one at a time. Its reason goes to the server
  // as a force-quit request.
  virtual void ShowForceQuitBox();

  CanvasObject* m_pQuitBoard = nullptr;
  CSystemInfoBox* m_pForceQuitBox = nullptr;

  // ---- window ----
  virtual void ToggleMaximize();
  virtual void MinimizeWindow();
  virtual void DragMoveWindow();
  virtual void BeginDrag(std::int32_t x, std::int32_t y);
  virtual void EndDrag();
  virtual void SendMainGameClick();
  virtual void OnHelpButton() {}
  virtual void OpenShop();
  virtual void OpenShopForClothes(std::int32_t clothesId);
  virtual void OpenAwardLink();
  virtual void OpenExchangeLink();
  virtual std::int32_t GetFitWidth();
  virtual std::int32_t GetFitHeight();
  std::int32_t IsWindowMaximized();

  // ---- boxes ----
  // The frame's system box, centred, above every earlier box, with the
  // sound "Snd_msg": OK sends `ok`, Cancel (style 0x1) `cancel`; the
  // countdown answers OK (style 0x4: Cancel).
  virtual void ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                              std::int32_t seconds, std::uint32_t style, const char* picture);
  // A box whose OK leaves the game (FMSG_BOX_OK) and whose Cancel (style 1)
  // runs the quit rules (FMSG_BOX_CANCEL).
  virtual void ShowConfirmBox(const char* text, std::int32_t seconds, std::uint32_t style, const char* picture);
  // The same with a page opened on OK before leaving (http and https only)
  // and the two buttons' images.
  virtual void ShowConfirmBoxEx(const char* text, const char* link, std::int32_t linkKind, std::int32_t seconds,
                                std::uint32_t style, const char* picture, const char* okImage,
                                const char* cancelImage);

  // The system box of the three above; answers it.
  CSystemInfoBox* OpenSystemBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                                std::int32_t seconds, std::uint32_t style, const char* picture, const char* okImage,
                                const char* cancelImage);
  // The counter of opened boxes (engine integer setting).
  static constexpr std::int32_t kBoxCounterSetting = 50012;

  // ---- match widgets ----
  virtual void SendSignUp();
  virtual void SendWithdraw();

  // ---- children ----
  CGameFrameApp& GetApp() const { return app_; }
  SceneObject* GetMainGame() const { return m_pMainGame; }
  SceneObject* GetSubSystem() const { return m_pSubSystem; }
  WidgetArea* GetMainGameScreenRect(WidgetArea* out);
  WidgetArea* GetSubSystemScreenRect(WidgetArea* out);
  FrameSplitter* GetSplitter() const { return m_pSplitter; }

  // ---- state, for the window and the tests ----
  std::int32_t m_bMaximized = 1;
  std::int32_t m_nWindowX = 100;
  std::int32_t m_nWindowY = 100;
  std::int32_t m_nDragX = -1;
  std::int32_t m_nDragY = -1;
  std::int32_t m_nSidePanelWidth = 0;
  std::int32_t m_nSidePanelShown = 0;
  std::int32_t m_nTopHeight = kDefaultTopHeight;
  std::int32_t m_nSideWidth = kDefaultSideWidth;
  std::int32_t m_nBottomHeight = kDefaultBottomHeight;
  ObjectId m_idAutoPlayAnimation = 0;
  std::int32_t m_bTitleDrag = 0;
  std::int32_t m_bWindowMaximized = 1;
  std::int32_t m_nDetailClothesId = -1;
  std::uint64_t m_hCountdownTask = 0;
  std::int32_t m_nBoardCloseDelay = 15;
  std::uint8_t m_MatchResult[172] = {};
  CanvasObject* m_pResultDlg = nullptr;
  ImageNumber* m_pRankNumber = nullptr;
  RichTextBox* m_pResultText = nullptr;
  CanvasObject* m_pResultShade = nullptr;
  Button* m_pBtnResultClose = nullptr;
  Button* m_pBtnAward = nullptr;
  Button* m_pBtnExchange = nullptr;
  CanvasObject* m_pDetailBoard = nullptr;
  std::int32_t m_nDetailUser = -1;
  std::int32_t m_nDetailFigure = -1;
  std::int32_t m_bDetailPinned = 0;
  std::int32_t m_nAwardId = 0;

  CanvasObject* m_pFrameTop = nullptr;
  CanvasObject* m_pFrameLeft = nullptr;
  CanvasObject* m_pFrameRight = nullptr;
  CanvasObject* m_pFrameBottom = nullptr;
  CanvasObject* m_pTitle = nullptr;
  Button* m_pBtnClose = nullptr;
  Button* m_pBtnMax = nullptr;
  Button* m_pBtnMin = nullptr;
  Button* m_pBtnSet = nullptr;
  Button* m_pBtnHelp = nullptr;
  Button* m_pBtnShop = nullptr;
  SpriteObject* m_pWaitAnimation = nullptr;
  Button* m_pBtnSignUp = nullptr;
  Button* m_pBtnGiveUp = nullptr;
  EventQueueRunner* m_pEventQueue = nullptr;
  ImageTextLabel* m_pFeeLabel = nullptr;
  ImageTextLabel* m_pCountdownLabel = nullptr;
  ImageTextLabel* m_pRoundLabel = nullptr;
  ImageTextLabel* m_pRestTablesLabel = nullptr;
  // ---- match screens ----
  SpriteObject* m_pMatchAnimation = nullptr;
  CanvasObject* m_pSystemBoard = nullptr;
  EffectGroup* m_nEffectGroup = nullptr;

 protected:
  CGameFrameApp& App() const { return app_; }
  // A framework message to one child at once (nothing without it).
  static void SendTo(SceneObject* receiver, EventType type, EventParam p1 = 0, EventParam p2 = 0);
  // The work area of the desktop.
  port::Rect WorkArea() const;
  // Posts WM_CLOSE to the main window.
  void PostClose();
  // Whether the side panel collapses on a width: narrower than 801 while
  // expanded.
  void CollapseWhenNarrow(std::int32_t width);
  Button* MakeFrameButton(const char* image, EventType click);
  // An image text label of the match screens: the characters drawn from
  // the word image, the digits from "digit_waitmatchstart".
  ImageTextLabel* MakeMatchLabel(const char* characters, const char* wordImage);
  void PlaceMatchWidgets();
  // The detail board, made on first use with its close and shop buttons.
  CanvasObject* DetailBoard(bool rankDetail);
  std::uint32_t OnDetailEvent(const EventRecord& record);
  bool BuildResultDialog();
  // The sign-up board on the image, the fee label `gap` pixels right of the button.
  void ShowSignUpBoard(const char* image, std::int32_t gap);
  std::uint32_t OnQueuedMatchRecord(const EventRecord& record);

  SceneObject* m_pMainGame = nullptr;
  SceneObject* m_pSubSystem = nullptr;
  FrameSplitter* m_pSplitter = nullptr;

 private:
  static constexpr std::int32_t kForceQuitReasonBytes = 60;
  CGameFrameApp& app_;
  bool chromeMade_ = false;
  ObjectId forceQuitBoxId_ = 0;
};

// The character picture's name through the main window's frame scene; empty
// without a window or a frame scene.
std::string GetCharacterImagePath(const CKestrionWnd* mainWnd, std::int32_t character, int sizeKind);
