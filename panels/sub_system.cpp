/*
 * Builds the side panel's bars, lays them out and routes the events that reach the panel.
 * OnCreated makes the bars, Build turns the height rules into places and applies them, and Start
 * fills the bars and writes the welcome line. Bars are looked up by name on each use, so a step
 * whose bar is absent is simply skipped. OnEvent wraps incoming records, has side_notices turn
 * them into markup and passes the result to the chat output, while outgoing chat passes through
 * SendChat.
 */
#include "panels/advert_bar.h"
#include "panels/sub_system.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/canvas_object.h"
#include "engine/widgets/button.h"
#include "engine/widgets/rich_text_quote.h"
#include "engine/widgets/tooltip.h"
#include "panels/chat_box.h"
#include "panels/chat_text_view.h"
#include "panels/user_list_block.h"
#include "platform/framework_utils.h"
#include "port/clock.h"
#include "port/files.h"
#include "panels/input_bar.h"
#include "panels/list_host.h"
#include "panels/operate_bar.h"
#include "panels/tournament_list.h"
#include "panels/user_list_bar.h"

namespace {
constexpr std::int32_t kSettingAdvertTop = 50007;
constexpr std::int32_t kSettingAdvertBottom = 50008;
constexpr std::int32_t kSettingAdvertRow = 50009;
constexpr std::int32_t kSettingExtra = 50011;
constexpr const char* kSystemBarImage = "bit_SystemBar";
constexpr int kWelcomeColour = 10715996;

// A notice's record: param2 carries the payload's length; a record handed
// over without one has its fixed size.
NoticeBody Body(const EventRecord& r, std::size_t fixedSize) {
  // A caller that passes a fixed size of 0 has no fallback: a record without a length then gets
  // length 0.
  return NoticeBody(reinterpret_cast<const void*>(r.param1), r.param2 ? r.param2 : fixedSize);
}

void Place(SceneObject& object, const BarPlace& place) {
  object.SetSize(place.width, place.height);
  object.MoveTo(place.cx, place.cy);
}
}  // namespace

// ---- creation ------------------------------------------------------------------------------------

void CSubSystem::OnCreated() {
  // A match gets the match list bar alone in place of the background canvas, advert, middle and
  // user list bars. Without a host the table branch runs. The chat box and input bar below are
  // made in both cases.
  if (host_ && host_->IsMatch()) {
    CreateMatchListBar();
  } else {
    m_pSystemBar = CreateCanvas(100, 100, 0xFF00FF);
    CreateAdvertBar();
    CreateMiddleBars();
    CreateUserListBar();
  }
  CreateChatBox();
  CreateInputBar();
  CPanelHost* panelHost = host_ ? host_->GetPanelHost() : nullptr;
  if (CChatBox* box = GetChatBox()) box->SetHost(panelHost);
  if (CInputBar* bar = GetInputBar()) bar->SetHost(panelHost);
}

SceneObject* CSubSystem::CreateAdvertBar() {
  CAdvertBarHost* advertHost = host_ ? host_->GetAdvertBarHost() : nullptr;
  // Without an advert host no bar exists, so the later lookups under kAdvertBarName skip their
  // work, score history included.
  if (!advertHost) return nullptr;
  auto* bar = new CAdvertBar(*advertHost);
  RegisterObject(bar);
  return bar;
}

CAdvertBar* CSubSystem::GetAdvertBar() const { return FindBar<CAdvertBar>(kAdvertBarName); }

void CSubSystem::LayoutAdvertBar(SceneObject* bar) {
  // The bar arrives as a plain SceneObject found by name, so the cast makes this and the three
  // functions below do nothing for null or for an object of another class.
  if (auto* advert = dynamic_cast<CAdvertBar*>(bar)) advert->LayoutBrowser();
}

void CSubSystem::NavigateAdvertBar(SceneObject* bar, const char* url) {
  if (auto* advert = dynamic_cast<CAdvertBar*>(bar)) advert->Navigate(url);
}

void CSubSystem::ShowScoreHistory(SceneObject* bar) {
  if (auto* advert = dynamic_cast<CAdvertBar*>(bar)) advert->ShowScoreHistory();
}

void CSubSystem::RefreshScoreHistory(SceneObject* bar) {
  if (auto* advert = dynamic_cast<CAdvertBar*>(bar)) advert->RefreshScoreHistory();
}

COperateBar* CSubSystem::CreateOperateBar() {
  auto* bar = new COperateBar;
  RegisterObject(bar);
  return bar;
}

CUserListBar* CSubSystem::CreateUserListBar() {
  auto* bar = new CUserListBar;
  if (host_) bar->SetHost(host_->GetListHost());
  RegisterObject(bar);
  // The first argument stays with its title whatever the order of the calls, so it tells the kind
  // of column and not its position. The widths add up to 498 with room option bit 2 set and to 418
  // without it, where the wealth column is left out.
  bar->AddColumn(0, 138, "用户名");
  if (host_ && host_->HasRoomOptionBit2()) {
    bar->AddColumn(2, 60, "银子");
    bar->AddColumn(1, 60, "积分");
    bar->AddColumn(4, 80, "财富等级");
    bar->AddColumn(3, 80, "级别");
  } else {
    bar->AddColumn(1, 60, "积分");
    bar->AddColumn(3, 80, "级别");
    bar->AddColumn(2, 60, "银子");
  }
  bar->AddColumn(5, 80, "旁观对象");
  bar->CreateBlock();
  return bar;
}

CMatchListBar* CSubSystem::CreateMatchListBar() {
  auto* bar = new CMatchListBar(host_ ? host_->GetListHost() : nullptr);
  RegisterObject(bar);
  return bar;
}

CChatBox* CSubSystem::CreateChatBox() {
  auto* box = new CChatBox;
  RegisterObject(box);
  return box;
}

Button* CSubSystem::CreateSystemBarButton(CInputBar& bar, const SystemBarButton& entry) {
  ImageInfo image;
  GetImageInfo(&image, entry.image, 0);
  // The click is addressed to this panel with the entry's event type and both parameters zero, so
  // each new button type needs a case in OnEvent.
  const EventRecord click = MakeEvent(GetId(), entry.click, 0, 0);
  auto* button = new Button;
  RegisterObject(button);
  button->Create(&image, &click, 0, 4);
  // Entries with a null name, such as clear chat and screenshot, leave the button unnamed; only
  // the face and safe box buttons get one here.
  if (entry.name) button->SetName(entry.name);
  button->SetSound(BTN_SOUND_ENTER, "SndTouchButton");
  button->SetSound(BTN_SOUND_PRESS, "SndHitButton");
  button->Show();
  auto* tip = new Tooltip;
  RegisterObject(tip);
  tip->AttachTo(button, entry.tooltip, 120);
  bar.AddBarButton(button);
  return button;
}

CInputBar* CSubSystem::CreateInputBar() {
  auto* bar = new CInputBar;
  // The bar must be registered before the calls at the end of this function: ReloadQuickSilver and
  // LoadQuickChatPhrases don't take it as an argument but look it up through GetInputBar, and
  // would do nothing if it couldn't be found.
  RegisterObject(bar);
  if (SafeBoxHost* safeBoxHost = host_ ? host_->GetSafeBoxHost() : nullptr) bar->UseSafeBoxFlows(*safeBoxHost);
  static constexpr SystemBarButton kButtons[] = {
      {"btnFace", EV_SYSBAR_FACE, kFaceButtonName, " 表情 "},
      {"zv清屏按钮", EV_SYSBAR_CLEAR_CHAT, nullptr, "清除聊天"},
      {"zv截屏按钮", EV_SYSBAR_SCREENSHOT, nullptr, " 截图 "},
      {"zv投诉按钮", EV_SYSBAR_COMPLAIN, nullptr, " 投诉 "},
  };
  for (const SystemBarButton& b : kButtons) CreateSystemBarButton(*bar, b);
  // The safe box button and its silver menu exist only in rooms with config bit 24; the four
  // buttons above are made regardless.
  if (host_ && host_->HasRoomConfigBit24()) {
    CreateSystemBarButton(*bar, {"zv保险箱按钮", EV_SYSBAR_SAFEBOX, kSafeBoxButtonName, " 保险箱 "});
    ReloadQuickSilver();
  }
  LoadQuickChatPhrases();
  return bar;
}

// ---- layout --------------------------------------------------------------------------------------

std::int32_t CSubSystem::ImageHeight(const char* name) const {
  ImageInfo info;
  // The const_cast lets const layout code call the non-const GetImageInfo. An image without a
  // descriptor counts as height 0.
  const_cast<CSubSystem*>(this)->GetImageInfo(&info, name, 0);
  return info.desc ? info.height : 0;
}

SubSystemLayoutInput CSubSystem::LayoutInput() const {
  SubSystemLayoutInput in;
  GetArea(&in.area);
  in.match = host_ && host_->IsMatch();
  // True only for someone playing in a random-table room; an onlooker in the same room gets false.
  in.randomTableSeated = host_ && host_->IsRandomTableRoom() && !host_->IsLookOn();
  in.chairs = host_ ? host_->GetChairCount() : 0;
  in.hasOperateBar = GetOperateBar() != nullptr;
  in.advertTop = GetIntSetting(kSettingAdvertTop);
  in.advertBottom = GetIntSetting(kSettingAdvertBottom);
  in.advertRow = GetIntSetting(kSettingAdvertRow);
  in.extra = GetIntSetting(kSettingExtra);
  // The operate image's height is reported as 0 while there is no operate bar, so the picture
  // alone claims no room.
  in.operateImage = in.hasOperateBar ? ImageHeight("SystemOperateBar") : 0;
  in.matchListImage = ImageHeight("SystemMatchListBar");
  in.userRowImage = ImageHeight("UserListBlock");
  in.userListImage = ImageHeight("SystemUserListBar");
  in.inputImage = ImageHeight("SystemInputBar");
  return in;
}

SubSystemHeights CSubSystem::RuleHeights() const {
  // A derived panel may replace any height rule: the places follow them.
  SubSystemHeights h;
  h.operate = GetOperateBarHeight();
  h.advert = GetAdvertBarHeight();
  h.matchList = GetMatchListBarHeight();
  h.userRow = GetUserRowHeight();
  h.userList = GetUserListBarHeight();
  h.chat = GetChatBoxHeight();
  h.input = GetInputBarHeight();
  return h;
}

void CSubSystem::Build() { LayoutBars(RuleHeights(), 1); }

void CSubSystem::LayoutBars(const SubSystemHeights& h, std::int32_t inputExtraWidth) {
  WidgetArea area;
  GetArea(&area);
  const CMatchListBar* matchList = GetMatchListBar();
  // The match list's height is read before ApplyBarPlaces resizes it, so the computation sees the
  // height from before this layout, or 0 when there is no match list.
  ApplyBarPlaces(ComputeSubSystemPlaces(area, h, matchList ? matchList->GetHeight() : 0, inputExtraWidth));
}

void CSubSystem::ApplyBarPlaces(const SubSystemPlaces& p) {
  CMatchListBar* matchList = GetMatchListBar();
  // Each bar is sized and moved before its own layout call, so that its children are arranged for
  // the new size. Swapping the two would arrange them for the old one.
  if (COperateBar* bar = GetOperateBar()) {
    Place(*bar, p.operate);
    bar->NotifyChanged();
    bar->Layout();
  }
  // Looked up as a SceneObject, so whatever object holds the advert name is placed; only the inner
  // layout depends on its class.
  if (SceneObject* bar = FindObjectByName(kAdvertBarName)) {
    Place(*bar, p.advert);
    bar->NotifyChanged();
    LayoutAdvertBar(bar);
  }
  LayoutScoreBar(p.score);
  if (matchList) {
    Place(*matchList, p.matchList);
    matchList->Show();
    matchList->NotifyChanged();
    matchList->LayoutChildren();
  }
  if (CUserListBar* bar = GetUserListBar()) {
    Place(*bar, p.userList);
    bar->Show();
    bar->NotifyChanged();
    bar->Layout();
    const BarPlace& bg = p.background;
    // The background is redrawn only along with a user list bar and only for a positive size.
    // Otherwise the canvas keeps its last picture and place.
    if (m_pSystemBar && bg.width > 0 && bg.height > 0) {
      m_pSystemBar->Clear();
      // The canvas is resized before it is drawn, since the three-part picture is built for its
      // current height from frames 0, 1 and 2 of the image.
      m_pSystemBar->Resize(bg.width, bg.height);
      Place(*m_pSystemBar, bg);
      ImageInfo top, middle, bottom;
      GetImageInfo(&top, kSystemBarImage, 0);
      GetImageInfo(&middle, kSystemBarImage, 1);
      GetImageInfo(&bottom, kSystemBarImage, 2);
      m_pSystemBar->DrawVerticalThreePart(top, middle, bottom);
      m_pSystemBar->SetZ(GetZ());
      m_pSystemBar->Show();
      m_pSystemBar->NotifyChanged();
    }
  }
  if (CChatBox* box = GetChatBox()) {
    // A hidden chat box is neither moved nor arranged; its old place stays until a layout shows it
    // again.
    if (!p.chat.shown) {
      box->Hide();
      box->NotifyChanged();
    } else {
      Place(*box, p.chat);
      box->Show();
      box->NotifyChanged();
      box->ArrangeView();
    }
  }
  if (CInputBar* bar = GetInputBar()) {
    Place(*bar, p.input);
    bar->NotifyChanged();
    bar->Layout();
  }
}

void CSubSystem::Start() {
  // The bars are filled first and the welcome follows. StartBars copes with both panel kinds,
  // because each step tests for its own bar.
  StartBars();
  Welcome(false);
}

void CSubSystem::StartBars() {
  if (CMatchListBar* bar = GetMatchListBar()) bar->ShowOwnFigure();
  if (CUserListBar* bar = GetUserListBar()) bar->LayoutRows();
  if (CMatchListBar* bar = GetMatchListBar()) bar->ShowMatchName();
  if (SceneObject* bar = FindObjectByName(kAdvertBarName)) ShowScoreHistory(bar);
}

void CSubSystem::Welcome(bool alwaysNameTable) {
  // Without a chat box or a host there is neither a welcome line nor a notice download. With both,
  // the download starts even when the host has no list host to take the line.
  if (!GetChatBox() || !host_) return;
  if (CListHost* lists = host_->GetListHost()) lists->AppendChatText(WelcomeLine(alwaysNameTable));
  host_->StartNoticeDownload();
}

std::string CSubSystem::WelcomeLine(bool alwaysNameTable) const {
  if (!host_) return {};
  // Room and location are quoted because they are put between the line's own markup tags, where a
  // raw tag character in a name would be read as markup.
  const std::string room = QuoteRichText(host_->GetRoomName());
  const std::string where = QuoteRichText(host_->GetRoomLocation());
  const CListHost* lists = const_cast<CSubSystemHost*>(host_)->GetListHost();
  char line[1024];
  // A seated player in a random-table room isn't told a table number unless alwaysNameTable is
  // set. Table numbers count from 0 and are shown from 1, so table 4 reads as 5; without a list
  // host the line says 1. snprintf keeps the result within 1023 bytes and a terminator.
  if (!alwaysNameTable && host_->IsRandomTableRoom() && !host_->IsLookOn()) {
    std::snprintf(line, sizeof line, " 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s\r\n", kWelcomeColour,
                  room.c_str(), where.c_str());
  } else {
    std::snprintf(line, sizeof line, " 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n", kWelcomeColour,
                  room.c_str(), where.c_str(), lists ? lists->GetTableNO() + 1 : 1);
  }
  return line;
}

// ---- routing -------------------------------------------------------------------------------------

std::uint32_t CSubSystem::OnEvent(const EventRecord& r) {
  // This is a text only for the event types that carry one. For others the same parameter is a
  // record address or a number, so text must not be read outside the text cases.
  const auto text = reinterpret_cast<const char*>(r.param1);
  switch (r.type) {
    case EV_SYSBAR_CLEAR_CHAT: ClearChat(); break;
    case EV_SYSBAR_FACE: ShowFacePanel(); break;
    case EV_SYSBAR_SCREENSHOT: TakeScreenshot(); break;
    case EV_SYSBAR_COMPLAIN: OpenAdvicePage(); break;
    case EV_SYSBAR_SAFEBOX: UpdateQuickSilver(); break;
    case CMatchListBar::kAskUserDetail:  // a list asks for a user's details
      if (host_) host_->GetUserDetail(static_cast<std::int32_t>(r.param1));
      break;
    case FMSG_PLAYER_ENTER: ShowPlayerEnter(Body(r, kUserRecordSize)); break;
    case FMSG_LOOKER_ENTER: ShowLookerEnter(Body(r, kUserRecordSize)); break;
    case FMSG_PLAYER_LEAVE: ShowPlayerLeave(Body(r, kUserRecordSize)); break;
    case FMSG_LOOKER_LEAVE: ShowLookerLeave(Body(r, kUserRecordSize)); break;
    case FMSG_RANDOM_TABLE: ShowRandomTable(); break;
    case FMSG_REFRESH_USERS:
      if (CUserListBar* bar = GetUserListBar()) bar->LayoutRows();
      break;
    case FMSG_TABLE_CHANGED: ShowTableChanged(); break;
    case FMSG_SILVER_NOTICE: ShowSilverNotice(Body(r, kSilverRecordSize)); break;
    case FMSG_MATCH_DATA:
      if (CMatchListBar* bar = GetMatchListBar()) bar->RefreshRanking();
      break;
    case FMSG_MATCH_BEGIN:
      if (CMatchListBar* bar = GetMatchListBar()) bar->StartClock();
      break;
    case FMSG_MATCH_OVER:  // the clock stops
      if (CMatchListBar* bar = GetMatchListBar()) bar->StopClock();
      break;
    case FMSG_MATCH_WAIT_VALUE:  // the sign-up count
      if (CMatchListBar* bar = GetMatchListBar()) bar->ShowSignUpCount(static_cast<std::int32_t>(r.param1));
      break;
    case FMSG_MATCH_WAIT: OnMatchWaiting(); break;
    case FMSG_CHAT_TEXT:
      if (CChatBox* box = GetChatBox()) box->AppendLine(text);
      break;
    case FMSG_CHAT_MESSAGE: ShowChatFrom(Body(r, 0)); break;
    case FMSG_NOTICE_211200: ShowChatLine(Body(r, 0)); break;  // a chat line
    case FMSG_ADVERT_TEXT:  // an advert address
      // The sender's heap text is ours now: freed whether or not a bar takes it.
      if (SceneObject* bar = FindObjectByName(kAdvertBarName); bar && text) NavigateAdvertBar(bar, text);
      std::free(reinterpret_cast<void*>(r.param1));
      break;
    case FMSG_NOTICE_211900: ShowAmuletNotice(Body(r, 0)); break;  // the amulet notice
    case FMSG_CHAIR_NAMES: OnChairText(r.param1); break;
    case FMSG_LOTTERY_STATE: ShowLotteryState(Body(r, 0)); break;
    case FMSG_LOTTERY_STATE2: ShowLotteryState2(Body(r, 0)); break;
    case FMSG_LOTTERY_RESULT: ShowLotteryResult(Body(r, 0)); break;
    case FMSG_LOTTERY_BROADCAST: ShowLotteryBroadcast(Body(r, 0)); break;
    case FMSG_SERVER_TEXT: ShowSystemNotice(Body(r, 0)); break;
    case FMSG_DOWNLOADED_NOTICE: AppendChatText(text); break;
    // The face events differ only in the last argument: 0 may send the text at once, 1 only ever
    // puts it into the input.
    case FMSG_FACE_CLICKED: SetInputText(text, r.param2, 0); break;
    case FMSG_FACE_RIGHT_CLICKED: SetInputText(text, r.param2, 1); break;
    case FMSG_CHAT_SEND_CLICKED:
      if (CInputBar* bar = GetInputBar()) bar->SubmitInput();
      break;
    case FMSG_CHAT_SUBMIT:
      // The submitted text is heap memory that ends here. SendChat works on its own copy of the
      // line, so freeing after it returns is enough, and free accepts null.
      if (text) SendChat(text);
      std::free(reinterpret_cast<void*>(r.param1));
      break;
    case FMSG_QUICK_CHAT_CLICKED:
      if (CInputBar* bar = GetInputBar()) bar->ToggleQuickChatList();
      break;
    case FMSG_QUICK_CHAT_PICKED:
      // Unlike a submitted line, a picked phrase is not freed here, and param2 is the id of the
      // list to hide. The list is hidden even when the text is null or the chat guard holds the
      // line back.
      if (text) SendChat(text);
      if (SceneObject* list = FindObjectById(static_cast<ObjectId>(r.param2))) {
        list->Hide();
        list->NotifyChanged();
      }
      break;
    case FMSG_MATCH_WAIT_SHOWN:  // clears the chat
      if (CChatBox* box = GetChatBox()) box->Clear();
      break;
    default: break;
  }
  // Unknown types also return 1, and nothing is passed on to a base class.
  return 1;
}

// ---- hooks ---------------------------------------------------------------------------------------

void CSubSystem::UpdateMatchList() {
  if (CMatchListBar* bar = GetMatchListBar()) bar->ResumeClock();
}

void CSubSystem::ClearChat() {
  if (CChatBox* box = GetChatBox()) box->Clear();
}

void CSubSystem::ShowFacePanel() {
  if (CChatBox* box = GetChatBox()) box->ToggleFacePanel();
}

void CSubSystem::AppendChatText(const char* text) {
  if (CChatBox* box = GetChatBox(); box && text) box->AppendText(text);
}

void CSubSystem::UpdateQuickSilver() {
  if (CInputBar* bar = GetInputBar()) {
    // The amounts are loaded before the menu texts are updated, so the texts can show the new
    // values. This works on the existing menu, while ReloadQuickSilver builds it.
    bar->ToggleSilverMenu(1);
    bar->LoadQuickSilverAmounts();
    bar->UpdateSilverMenuTexts();
  }
}

void CSubSystem::ReloadQuickSilver() {
  if (CInputBar* bar = GetInputBar()) {
    bar->LoadQuickSilverAmounts();
    bar->BuildSilverMenu(100, 20);
  }
}

// These lookups run on each call and may give null, so callers test the result and keep no pointer
// between events.
CChatBox* CSubSystem::GetChatBox() const { return FindBar<CChatBox>(kChatBoxName); }
CInputBar* CSubSystem::GetInputBar() const { return FindBar<CInputBar>(kInputBarName); }
CUserListBar* CSubSystem::GetUserListBar() const { return FindBar<CUserListBar>(kUserListBarName); }
CMatchListBar* CSubSystem::GetMatchListBar() const { return FindBar<CMatchListBar>(kMatchListBarName); }
COperateBar* CSubSystem::GetOperateBar() const { return FindBar<COperateBar>(COperateBar::kName); }

// ---- notices -------------------------------------------------------------------------------------

void CSubSystem::Append(const std::string& line) {
  // An empty line is how the notice functions say that there is nothing to tell, so it is dropped
  // here and callers needn't check.
  if (line.empty() || !host_) return;
  if (CListHost* lists = host_->GetListHost()) lists->AppendChatText(line);
}

void CSubSystem::RedrawScoreHistory(bool clear) {
  SceneObject* bar = FindObjectByName(kAdvertBarName);
  // With no advert bar the function stops before the clear, so the host's score history stays even
  // when clear is true. Otherwise the clear comes before the refresh, which then shows the emptied
  // history.
  if (!bar) return;
  if (clear && host_) host_->ClearScoreHistory();
  RefreshScoreHistory(bar);
}

void CSubSystem::ShowPlayerEnter(const NoticeBody& user) {
  if (host_) Append(side_notices::PlayerMoved(*host_, user, true));
  RedrawScoreHistory(false);
}

void CSubSystem::ShowPlayerLeave(const NoticeBody& user) {
  // The line is made first because the wipe below destroys the record it reads. The wipe covers at
  // most 320 bytes: a record of 400 loses its first 320, one of 100 loses all 100.
  if (host_) Append(side_notices::PlayerMoved(*host_, user, false));
  // The record is spent: wiped within its bounds.
  if (user.data()) std::memset(const_cast<std::uint8_t*>(user.data()), 0, std::min(user.length(), kUserRecordSize));
  RedrawScoreHistory(true);
}

void CSubSystem::ShowLookerEnter(const NoticeBody& user) {
  if (host_) Append(side_notices::LookerMoved(*host_, user, true));
}

void CSubSystem::ShowLookerLeave(const NoticeBody& user) {
  if (host_) Append(side_notices::LookerMoved(*host_, user, false));
  // Has(0, 4) checks that the user id at the start of the record is really there before Word reads
  // it. The permission is removed even when no line was written, as for an onlooker who leaves
  // silently.
  if (CUserListBar* bar = GetUserListBar(); bar && user.Has(0, 4))
    if (CUserListBlock* block = bar->GetBlock()) block->RemoveViewPermission(user.Word(0));
}

void CSubSystem::ShowRandomTable() {
  if (host_) Append(side_notices::RandomTable(*host_));
  // A new random table and a changed table both clear the score history, as a leaving player does;
  // an arriving player only refreshes it.
  RedrawScoreHistory(true);
}

void CSubSystem::ShowTableChanged() {
  if (host_) Append(side_notices::TableChanged(*host_));
  RedrawScoreHistory(true);
}

void CSubSystem::ShowSilverNotice(const NoticeBody& r) {
  if (host_) Append(side_notices::Silver(*host_, r));
}
void CSubSystem::ShowLotteryState(const NoticeBody& r) {
  if (host_) Append(side_notices::LotteryState(*host_, r, false));
}
void CSubSystem::ShowLotteryState2(const NoticeBody& r) {
  if (host_) Append(side_notices::LotteryState(*host_, r, true));
}
// These three need nothing about the people at the table, so they have no host test of their own;
// Append makes it.
void CSubSystem::ShowLotteryResult(const NoticeBody& r) { Append(side_notices::LotteryResult(r)); }
void CSubSystem::ShowLotteryBroadcast(const NoticeBody& r) { Append(side_notices::LotteryBroadcast(r)); }
void CSubSystem::ShowSystemNotice(const NoticeBody& r) { Append(side_notices::SystemText(r)); }

void CSubSystem::ShowAmuletNotice(const NoticeBody& r) {
  CChatBox* box = GetChatBox();
  if (!box || !host_) return;
  const std::string lines = side_notices::Amulet(*host_, r);
  // Amulet lines go straight to the chat box and not through Append and the list host, hence the
  // separate checks for the box and for an empty result.
  if (!lines.empty()) box->AppendLine(lines.c_str());
}

// ---- chat ----------------------------------------------------------------------------------------

void CSubSystem::ShowChatFrom(const NoticeBody& r) {
  CChatBox* box = GetChatBox();
  // Chat is written into the box's view directly, so the view must exist as well. The test comes
  // before the line is built.
  if (!box || !host_ || !box->GetView()) return;
  const std::string line = side_notices::ChatFrom(*host_, r);
  if (!line.empty()) box->GetView()->AppendText(line.c_str());
}

void CSubSystem::ShowChatLine(const NoticeBody& r) {
  CChatBox* box = GetChatBox();
  if (!box || !host_ || !box->GetView()) return;
  const std::string line = side_notices::ChatLine(*host_, r);
  if (!line.empty()) box->GetView()->AppendText(line.c_str());
}

void CSubSystem::SendChat(const char* text) {
  if (!text || !host_) return;
  const std::int32_t me = host_->GetUserID();
  // The line is cut before the empty test, so text that leaves nothing after the cut returns here
  // without using up the chat guard's interval.
  const std::string line = CutOwnChat(text, host_->HasUserFlagBit0(me) ? 250 : 60);
  if (line.empty()) return;
  // Members and solo mode are tested first, so for them Pass isn't called and the remembered time
  // stays. For others a line sent at tick 10000 blocks one at 11500 and lets one at 12000 through.
  // A blocked line returns before ClearInput, so what the user typed stays in the input.
  if (!host_->IsMemberUser(me) && !host_->IsSoloMode() && !m_chatGuard.Pass(port::TickCount())) return;
  if (CInputBar* bar = GetInputBar()) bar->ClearInput();
  // A line the host takes as a command ends here: it is neither sent nor shown, though the input
  // is already cleared.
  if (host_->OnChatCommand(line.c_str())) return;
  host_->SendChat(line.c_str());
  if (host_->IsSoloMode())
    if (CChatBox* box = GetChatBox()) box->AppendLine(side_notices::OwnChat(*host_, line).c_str());
}

void CSubSystem::SetInputText(const char* text, EventParam, std::int32_t insert) {
  if (!text) return;
  CInputBar* bar = GetInputBar();
  // With insert set, the text goes into the input bar or is dropped if there is none. Without it,
  // the text joins input that already holds something; if the input is empty or missing, it is
  // sent at once, provided a chat box exists. The middle parameter is ignored.
  if (bar && (insert || bar->GetInputElementCount() > 0)) {
    bar->SetInputText(text);
  } else if (!insert && GetChatBox()) {
    SendChat(text);
  }
}

void CSubSystem::LoadQuickChatPhrases() {
  CInputBar* bar = GetInputBar();
  if (!bar) return;
  static constexpr const char* kPhrases[] = {
      "快点吧，我等到花儿也谢了!", "我是菜鸟，大侠手下留情!", "小意思，这些赏你的。", "晕，打错牌啦!",
      "不要走，再战三百回合!", "555~~~你们都欺负我!", "这牌打的也太给力了吧!", "神马都是浮云，打好牌才是关键。",
      "真不好意思，我要离开一会。", "下次再玩，我要走了。"};
  for (const char* phrase : kPhrases) bar->AddQuickChatPhrase(phrase);
}

// ---- commands ------------------------------------------------------------------------------------

void CSubSystem::OpenAdvicePage() {
  if (!host_) return;
  const std::string host = host_->GetAdviceHost();
  // An empty advice host means there is no page to open, so the lobby gets no message.
  if (host.empty()) return;
  host_->SendTextToLobby(FormatText("http://%s/advice.aspx?gameid=%d", host.c_str(), host_->GetGameID()), 1);
}

void CSubSystem::TakeScreenshot() {
  if (!host_) return;
  // The folder name is joined without adding a separator, so GetProgramFolder has to end in one.
  const std::string folder = host_->GetProgramFolder() + "temp/";
  const std::string path =
      folder + side_notices::ScreenshotFileName(host_->GetGameName(), host_->GetUserID(), port::LocalNow()) + ".jpg";
  // The capture is tried only once the folder exists, and either failure leaves saved false. The
  // notice is added after the capture in both cases, so the user also hears of a failed one.
  const bool saved = port::CurrentFileSystem().CreateDirectoryPath(folder) && host_->CaptureScreenToJpeg(path, 75);
  Append(side_notices::ScreenshotLine(folder, saved));
}
