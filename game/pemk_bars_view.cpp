/*
 * Lays out the side panel and passes chat input and score cards on to its bars. BarInput collects
 * the window state, settings and fixed bar heights; the free functions turn them into heights and
 * places without touching any object. Build joins the framework's heights with the game's score
 * bar height and applies the places. The height and place functions depend on each other: the chat
 * box gets what the other bars leave, so a change to one bar's height must reach both.
 */
#include "game/pemk_bars_view.h"

#include <algorithm>
#include <cmath>

#include "cardtable/card_table_view.h"
#include "frame/main_game.h"
#include "game/chat_vocabulary.h"
#include "game/game_score_bar.h"
#include "game/pemk_app.h"
#include "panels/chat_text_view.h"
#include "panels/input_bar.h"
#include "panels/tournament_list.h"
#include "port/window.h"

namespace {

constexpr std::int32_t kLowTop = 30;
constexpr std::int32_t kFirstBarTop = 32;
constexpr std::int32_t kWideTable = 1600;
constexpr std::int32_t kWideTableExtra = 20;
constexpr std::int32_t kMostUserRows = 4;
constexpr std::int32_t kFewUserRows = 2;

// The centre of an object `h` high (a size the engine keeps as a floating
// value) whose top edge is at `top`, rounded.
double CentreBelow(std::int32_t top, double h) { return std::round(top + h / 2); }

}  // namespace

// ---- layout arithmetic ------------------------------------------------------------------------------

std::int32_t PeMkScoreBarHeight(const PeMkBarInput& in) {
  // With advertBottom 100 and advertRow 20 the bar is 100 + 80 + 1 = 181 high. An extra of 10
  // makes it 191 when maximised, and a table wider than 1600 makes that 211; exactly 1600 adds
  // nothing.
  std::int32_t h = in.advertBottom + 4 * in.advertRow + 1;
  if (in.maximized) h += in.extra;
  if (in.windowWidth - in.panelWidth > kWideTable) h += kWideTableExtra;
  return h;
}

std::int32_t PeMkUserListRows(const PeMkBarInput& in) {
  // The limits are caps: 4 chairs ask for 5 rows and get 4 or 2, while 1 chair asks for 2 and gets
  // them in either state.
  const std::int32_t rows = in.chairs + 1;
  if (!in.maximized || in.smallWindow) return std::min(rows, kFewUserRows);
  return std::min(rows, kMostUserRows);
}

std::int32_t PeMkUserListBarHeight(const PeMkBarInput& in) {
  // The extra is added here in every window state, unlike in the score bar.
  return PeMkUserListRows(in) * in.userRow + in.userListImage + in.extra;
}

std::int32_t PeMkChatBoxHeight(const PeMkBarInput& in) {
  if (in.match) return in.panelHeight - in.operate - in.matchList - in.input;
  // A panel 800 high with operate 30, advert 100, score 181, user list 100 and input 60 leaves
  // 328. The last 1 is a pixel of gap above the chat box. A low panel can give a negative result.
  return in.panelHeight - in.operate - in.advert - PeMkScoreBarHeight(in) - PeMkUserListBarHeight(in) - in.input - 1;
}

SubSystemPlaces ComputePeMkBarPlaces(const WidgetArea& a, const SubSystemHeights& h, double currentMatchListHeight) {
  const std::int32_t w = a.right - a.left;
  const std::int32_t height = a.bottom - a.top;
  const std::int32_t y0 = a.top < kLowTop ? kFirstBarTop : a.top;
  const double cx = a.left + w / 2;
  SubSystemPlaces p;
  // Halves in whole pixels: top 32 and height 31 give 47, where CentreBelow gives 48.
  const auto below = [](std::int32_t top, std::int32_t height) { return static_cast<double>(top + height / 2); };
  p.operate = {cx, below(y0, h.operate), w, h.operate};
  p.advert = {cx, below(y0 + h.operate, h.advert), w - 2, h.advert};
  p.score = {cx, below(y0 + h.operate + h.advert, h.score), w - 2, h.score};
  p.matchList = {cx, CentreBelow(y0 + h.operate, currentMatchListHeight), w, h.matchList};
  p.userList = {cx, below(y0 + h.operate + h.advert + h.score, h.userList), w - 2, h.userList};
  // The background starts right under the operate bar's height counted from the area's top, so it
  // also has to cover the shift of the bars. With the area's top at 0 and operate 30 it runs from
  // 30 to 64 plus the three heights, 2 pixels past the user list.
  const std::int32_t s = h.advert + h.score + h.userList + 2 + (y0 - a.top);
  p.background = {cx, static_cast<double>(a.top + h.operate + s / 2), w, s};
  // The chat box ends where the input bar begins, also when the bars start
  // lower than the area's top.
  const std::int32_t chat = h.chat - (y0 - a.top);
  // Placed from the foot upwards. For an area from 0 to 800, h.chat 328 shrinks by the shift of 32
  // to 296; with input 60 the centre is 592 and the box spans 444 to 740. The last value turns
  // false when no height is left.
  p.chat = {static_cast<double>(a.left + (w + 1) / 2), static_cast<double>(a.top + height - h.input - chat / 2), w,
            chat, chat > 0};
  p.input = {cx, static_cast<double>(a.top + height - h.input / 2), w, h.input};
  return p;
}

// ---- window -----------------------------------------------------------------------------------------

bool CFrameBarsWindow::IsWindowMaximized() { return frame_.IsWindowMaximized() != 0; }

std::int32_t CFrameBarsWindow::GetWindowWidth() {
  port::Window* main = app_.MainWindow();
  if (!main) return 0;
  const port::Rect rect = main->GetWindowRect();
  return rect.right - rect.left;
}

bool CFrameBarsWindow::IsSmallWindow() { return app_.IsSmallWindow() != 0; }

// ---- panel ------------------------------------------------------------------------------------------

PeMkBarInput CPeMkBarsView::BarInput() const {
  const SubSystemLayoutInput base = LayoutInput();
  PeMkBarInput in;
  in.match = base.match;
  if (window_) {
    in.maximized = window_->IsWindowMaximized();
    in.smallWindow = window_->IsSmallWindow();
    in.windowWidth = window_->GetWindowWidth();
  }
  in.panelWidth = base.area.right - base.area.left;
  in.panelHeight = base.area.bottom - base.area.top;
  in.chairs = base.chairs > 0 ? base.chairs : 4;
  in.advertBottom = GetIntSetting(kSettingAdvertBottom);
  in.advertRow = GetIntSetting(kSettingAdvertRow);
  in.extra = GetIntSetting(kSettingExtra);
  in.userRow = GetUserRowHeight();
  in.userListImage = base.userListImage;
  // The score, user list and chat heights must not be asked for here: their getters call BarInput,
  // and the calls would never end.
  in.operate = GetOperateBarHeight();
  in.advert = GetAdvertBarHeight();
  in.matchList = GetMatchListBarHeight();
  in.input = GetInputBarHeight();
  return in;
}

std::int32_t CPeMkBarsView::GetScoreBarHeight() const { return PeMkScoreBarHeight(BarInput()); }
std::int32_t CPeMkBarsView::GetUserListBarHeight() const { return PeMkUserListBarHeight(BarInput()); }
std::int32_t CPeMkBarsView::GetChatBoxHeight() const { return PeMkChatBoxHeight(BarInput()); }

void CPeMkBarsView::Build() {
  SubSystemHeights h = RuleHeights();
  h.score = GetScoreBarHeight();
  WidgetArea area;
  GetArea(&area);
  const CMatchListBar* matchList = GetMatchListBar();
  ApplyBarPlaces(ComputePeMkBarPlaces(area, h, matchList ? matchList->GetHeight() : 0));
}

CChatBox* CPeMkBarsView::CreateChatBox() {
  auto* box = new CPeMkChatBox;
  RegisterObject(box);
  return box;
}

CScoreBarBase* CPeMkBarsView::CreateScoreBar() {
  auto* bar = new CPeMkScoreBar;
  RegisterObject(bar);
  return bar;
}

void CPeMkBarsView::LoadQuickChatPhrases() {
  CInputBar* bar = GetInputBar();
  if (!bar) return;
  for (const char* phrase : QuickVoicePhrases) bar->AddQuickChatPhrase(phrase);
}

void CPeMkBarsView::SetInputText(const char* text, EventParam position, std::int32_t force) {
  if (!text) return;
  const CInputBar* bar = GetInputBar();
  // Decided before the base call, which may itself change what the edit holds.
  const bool intoEdit = force || (bar && bar->GetInputElementCount() > 0);
  CGameViewBase::SetInputText(text, position, force);
  if (intoEdit) ReloadTableCards();
}

void CPeMkBarsView::ReloadTableCards() {
  auto* view = dynamic_cast<CCardTableView*>(FindObjectByName(kMainGameName));
  if (!view) return;
  // Bounded by the array as well as by the count, and a slot may be empty.
  for (std::int32_t i = 0; i < view->GetCardCount() && i < CCardTableView::kMaxCards; ++i)
    if (CCardGroup* card = view->m_pCards[i]) card->UpdateDisplay();
}

// ---- score cards ------------------------------------------------------------------------------------

CPeMkScoreBar* CPeMkBarsView::GetPeMkScoreBar() const { return dynamic_cast<CPeMkScoreBar*>(GetScoreBar()); }

std::int32_t CPeMkBarsView::AddScoreCard(std::int32_t cardId, port::Point* point) {
  CPeMkScoreBar* bar = GetPeMkScoreBar();
  if (!bar) return 0;
  port::Point at{};
  const std::int32_t added = bar->AddCard(cardId, &at);
  // AddCard answers in the bar's own coordinates. A card at x = 10, 70 wide, in a bar whose left
  // is 800 comes to 10 + 35 + 800 = 845; y stays at the top edge.
  at.x += GetIntSetting(kSettingLargeCardWidth) / 2 + static_cast<std::int32_t>(bar->GetLeft());
  at.y += static_cast<std::int32_t>(bar->GetTop());
  // Written even when AddCard returned 0, so the return value tells whether the point counts.
  // Without a score bar the point is left as it was.
  if (point) *point = at;
  return added;
}

void CPeMkBarsView::ShowScoreCard(std::int32_t cardId) {
  if (CPeMkScoreBar* bar = GetPeMkScoreBar()) bar->ShowCard(cardId);
}

// ---- chat box ---------------------------------------------------------------------------------------

void CPeMkChatBox::ArrangeView() {
  CChatBox::ArrangeView();
  CChatTextView* view = GetView();
  if (!view) return;
  const auto w = static_cast<std::int32_t>(std::lround(GetWidth()));
  const auto h = static_cast<std::int32_t>(std::lround(GetHeight()));
  view->SetMargins(0, 1);
  view->SetBoxSize(w - 12, h - 17);
  // Takes the same height as SetBoxSize above; the two have to change together.
  FitViewShown(h - 17);
}
