/*
 * Keeps a bar whose parts (two tab buttons, the history canvas, the page canvas and the scroll
 * bar) are separate registered objects, held by id and looked up again at each use. OnCreated
 * builds them and ends on the history tab, and LayoutBrowser then gives them their places from the
 * frame's settings. After that, clicks, timers, scroll positions and browser hooks come in through
 * OnEvent. The history table is redrawn whole from the host's scores, while the page canvas is
 * repainted whenever the browser's page, rectangle or visibility may have changed.
 */
#include "panels/advert_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/core/input_state.h"
#include "engine/widgets/button.h"
#include "panels/host_list.h"
#include "panels/scroll_bar_control.h"
#include "port/profile.h"
#include "port/web_view.h"

namespace {

constexpr std::uint32_t kKey = 0xFF00FF;
// Ties the scroll bar to the history canvas as its child. The tab methods show and hide the canvas
// alone and never touch the bar themselves.
constexpr std::uint32_t kPartLink = LINK_OWNED | LINK_NOTIFY | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
// The frame's integer settings: tab strip, table header, row, column and
// scroll-bar heights.
constexpr std::int32_t kSettingTabs = 50007, kSettingHeader = 50008, kSettingRow = 50009, kSettingColumn = 50010,
                       kSettingScroll = 50011;
// The engine's string settings naming the horizontal scroll bar's images.
constexpr std::int32_t kHorzBack = 27, kHorzBtn = 28, kHorzPattern = 29, kHorzLeft = 30, kHorzRight = 31;
// A table with two chairs still gets a grid of four rows, and the layout height follows from that.
constexpr std::int32_t kMinRows = 4;
// One column for the total plus the kHistoryRounds (30) results that the host's ring can hold.
constexpr std::int32_t kMaxColumns = 31;
// In pixels: a step left that would end below this goes to 0, and a step right that would end
// below it goes to this value.
constexpr std::int32_t kScrollSnap = 100;

// Rounds halves away from zero, so 10.5 gives 11. NaN and infinity give 0, because lround has no
// defined result for them.
std::int32_t Whole(double value) { return std::isfinite(value) ? static_cast<std::int32_t>(std::lround(value)) : 0; }

// Id 0 means the part was not created. An object of another type also gives null, so callers need
// only the one check.
template <typename T>
T* Find(const Widget& self, ObjectId id) {
  return id ? dynamic_cast<T*>(self.FindObjectById(id)) : nullptr;
}

std::string Number(std::int32_t value) { return std::to_string(value); }

}  // namespace

// Works byte by byte on double-byte text. The result can be longer than the input, since each '<'
// grows to two bytes: "A<B" becomes four bytes.
std::string PlainCanvasText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A lead byte at the very end has no partner to take along, so it falls through to the last
    // branch and is copied alone.
    if (c >= 0x81 && c != 0xFF && i + 1 < text.size()) {  // a double-byte character stays whole
      out.append(text, i, 2);
      ++i;
    } else if (c == '<') {
      out += "\xA3\xBC";  // full-width '<'
    } else {
      // The tests use the unsigned value. As a signed char, a byte such as 0xC4 would be negative,
      // count as below 0x20 and turn into a space.
      out += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
  }
  return out;
}

// ---- creation ---------------------------------------------------------------------------

CAdvertBar::CAdvertBar(CAdvertBarHost& host)
    : host_(host), browser_(host, [this] { PostEvent(MakeEvent(GetId(), kRunHooks, 0, 0)); }) {}

CAdvertBar::~CAdvertBar() = default;

// These getters return null for a part that was not made, such as the history tab in an
// advert-only room, so each caller has to check.
Button* CAdvertBar::GetAdvertTab() const { return Find<Button>(*this, advertTabId_); }
Button* CAdvertBar::GetHistoryTab() const { return Find<Button>(*this, historyTabId_); }
CanvasObject* CAdvertBar::GetHistoryCanvas() const { return Find<CanvasObject>(*this, canvasId_); }
CanvasObject* CAdvertBar::GetPageCanvas() const { return Find<CanvasObject>(*this, pageId_); }
CScrollBarCtrl* CAdvertBar::GetScrollBar() const { return Find<CScrollBarCtrl>(*this, scrollId_); }

// The button is registered before Create. If registering fails it is deleted here and null is
// returned, which leaves the caller's id at 0.
Button* CAdvertBar::MakeTab(const char* image, EventType click) {
  ImageInfo info;
  GetImageInfo(&info, image, 0);
  const EventRecord record = MakeEvent(GetId(), click, 0, 0);
  auto* tab = new Button;
  RegisterObject(tab);
  if (!tab->IsRegistered()) {
    delete tab;
    return nullptr;
  }
  tab->Create(&info, &record, 0, 4);
  // Resting the mouse on a tab selects it as a click does.
  tab->SubscribeTo(EV_MOUSE_ENTER, GetId(), click, 0, 0);
  // Depths above the bar: history canvas 0.005, tabs 0.01, page canvas 0.02.
  tab->SetZ(GetZ() + 0.01);
  tab->Show();
  tab->SetPushed(0);
  return tab;
}

CScrollBarCtrl* CAdvertBar::MakeScrollBar() {
  // A setting that is absent or empty gives a default ImageInfo, so a missing image does not stop
  // the bar from being built.
  auto image = [this](std::int32_t key) {
    ImageInfo info;
    const char* name = GetStringSetting(key);
    if (name && *name) GetImageInfo(&info, name, 0);
    return info;
  };
  auto* bar = new CScrollBarCtrl;
  RegisterObject(bar);
  if (!bar->IsRegistered()) {
    delete bar;
    return nullptr;
  }
  // The width of 100 is provisional, as LayoutBrowser resizes the bar to the panel's width. The
  // height is kept at 1 or more when the back image is missing.
  bar->Create(GetId(), 100, std::max(image(kHorzBack).height, 1), 0, 0);
  bar->SetBackImage(image(kHorzBack));
  bar->SetThumbBodyImage(image(kHorzBtn));
  bar->SetThumbImage(image(kHorzPattern));
  bar->CreateLeftButton(image(kHorzLeft));
  bar->CreateRightButton(image(kHorzRight));
  return bar;
}

void CAdvertBar::OnCreated() {
  SetName(kName);
  // A placeholder rectangle; LayoutBrowser moves the view to its real place.
  browser_.Create({0, 0, 10, 10}, GetCore() ? GetCore()->GetHwnd() : 0);
  browser_.SetFilterEnabled(true);
  browser_.SetHostListPath(host_.GetHostListPath());
  browser_.SetHostListKey(LoadHostListKey(host_.GetIniPath()));
  if (CanvasObject* page = CreateCanvas(10, 10, kKey)) {
    pageId_ = page->GetId();
    page->SetZ(GetZ() + 0.02);  // the browser lies over the scene
    page->SubscribeTo(EV_LBUTTON_DOWN, GetId(), kOpenPage, 0, 0);
    page->Hide();
  }

  if (Button* tab = MakeTab("btnAdvertTab", kSelectAdvert)) advertTabId_ = tab->GetId();
  // An advert-only room ends here: it has no history tab, canvas or scroll bar, and the return
  // timer is never started.
  if (AdvertOnly()) return;
  if (Button* tab = MakeTab(host_.HasRoomOptionBit2() ? "btnDepositTab" : "btnScoreTab", kSelectHistory))
    historyTabId_ = tab->GetId();

  CScrollBarCtrl* bar = MakeScrollBar();
  if (bar) scrollId_ = bar->GetId();
  if (CanvasObject* canvas = CreateCanvas(10, 10, kKey)) {
    // Must be set before ShowScoreHistory, which finds the canvas through this id and would
    // otherwise draw nothing.
    canvasId_ = canvas->GetId();
    canvas->SetZ(GetZ() + 0.005);
    ShowScoreHistory();
    if (bar) canvas->AddChild(bar, kPartLink);
    canvas->SubscribeTo(EV_LBUTTON_DOWN, GetId(), kHistoryPressed, 0, 0);
  }

  const std::string ini = host_.GetIniPath();
  // Both values must be read before SelectHistoryTab, which already uses them: with the defaults
  // it starts a wait of 10 seconds and leaves 2 of the 3 returns.
  returnDelay_ = port::GetProfileInt("GAMESET", "AdvertACSencond", 10, ini);
  returnsLeft_ = port::GetProfileInt("GAMESET", "AdvertACMaxCount", 3, ini);
  SelectHistoryTab();
}

// ---- browser ------------------------------------------------------------------------------

void CAdvertBar::LoadAdvertPage() {
  // The local string keeps the shop address alive while Navigate uses its c_str(). The advert
  // address is a temporary that lives until the end of the full call expression.
  const std::string shop = host_.IsSoloMode() ? host_.GetShopUrl() : std::string();
  Navigate(host_.IsSoloMode() ? shop.c_str() : host_.GetAdvertUrl().c_str());
}

void CAdvertBar::Navigate(const char* url) {
  // An empty address, as when stand-alone mode has no shop page, leaves the current page as it is.
  if (!url || !*url || !browser_.Exists()) return;
  browser_.Navigate2(url);  // kept whole: the browser keeps what it loads
  DrawPage();
}

void CAdvertBar::ClickLink(const char* text) {
  if (text && browser_.Exists()) browser_.ClickLinkByText(text);
}

void CAdvertBar::RefreshBrowser() {
  if (browser_.Exists()) browser_.Refresh2(3);
}

std::int32_t CAdvertBar::Rows() const { return std::max(kMinRows, host_.GetChairCount()); }

void CAdvertBar::LayoutBrowser() {
  const std::int32_t s7 = GetIntSetting(kSettingTabs), s8 = GetIntSetting(kSettingHeader);
  const std::int32_t s9 = GetIntSetting(kSettingRow), s11 = GetIntSetting(kSettingScroll);
  // Height of the table: with a header of 24, rows of 20 and 4 rows this is 104.
  const std::int32_t h = s8 + s9 * Rows();
  const std::int32_t left = Whole(GetLeft()), top = Whole(GetTop()), width = Whole(GetWidth());

  // Left edge of the next tab. MoveTo takes centres, so with left 0 and two tabs 60 wide, the
  // centres are 30 and 91, with one pixel between the tabs.
  double x = left;
  for (Button* tab : {GetAdvertTab(), GetHistoryTab()}) {
    if (!tab) continue;
    // When the table height is odd, its centre falls on a half pixel, and the tabs go down by one
    // pixel.
    const double bottom = top + s7 + (h % 2 != 0 ? 1 : 0);
    tab->MoveTo(x + tab->GetWidth() / 2, bottom - tab->GetHeight() / 2);
    tab->NotifyChanged();
    x += tab->GetWidth() + 1;
  }

  // Covers the table and the scroll bar below it, so both tabs fill the same area. DrawPage reads
  // this rectangle and must come after the move.
  browser_.View().Move({left, top + s7, left + width, top + s7 + h + s11});
  DrawPage();

  CanvasObject* canvas = GetHistoryCanvas();
  if (canvas) {
    // The table can be much wider than the bar; clipping keeps the scrolled-out columns from being
    // drawn beside it.
    canvas->SetClipRect(left, top + s7, Whole(GetRight()), Whole(GetBottom()));
    canvas->MoveTo(left + canvas->GetWidth() / 2, top + s7 + h / 2.0);
  }
  if (CScrollBarCtrl* bar = GetScrollBar(); bar && canvas) {
    bar->Resize(width, bar->GetHeight());
    // Uses the canvas's bottom edge, so the canvas has to be moved first.
    bar->MoveTo(left + width / 2.0, canvas->GetBottom() + bar->GetHeight() / 2);
    bar->SetRange(bar->GetPosition(), width, canvas->GetWidth(), 0);
    bar->NotifyPosition();
  }
  ShowScoreHistory();
}

void CAdvertBar::DrawPage() {
  // Repaints the whole page canvas, then decides whether it is shown. A missing canvas or an empty
  // browser rectangle leaves everything as it was.
  CanvasObject* page = GetPageCanvas();
  if (!page) return;
  const port::Rect& r = browser_.View().GetRect();
  const std::int32_t w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  const AdvertColors colours = host_.GetAdvertColors();
  // The drawing surface is resized only when its size differs; the scene object's own size is set
  // separately on the next line.
  if (page->GetSurfaceWidth() != w || page->GetSurfaceHeight() != h) page->Resize(w, h);
  page->SceneObject::Resize(w, h);
  page->MoveTo(r.left + w / 2.0, r.top + h / 2.0);
  page->SetClearColor(colours.background);
  page->Clear();
  page->DrawBorder(colours.grid, 1);
  page->SetFont(12, 400, "宋体");
  page->SetPenColor(colours.text, 1.0);
  const std::string host = PlainCanvasText(port::DisplayHost(browser_.View().CurrentPage()));
  if (!host.empty()) page->DrawTextCentered(w / 2, h / 2, host.c_str());
  // The canvas stands in for the page only while the browser is switched on and no engine window
  // displays the page.
  if (browser_.View().IsShown() && !browser_.View().HasEnginePage())
    page->Show();
  else
    page->Hide();
  page->NotifyChanged();
}

// ---- history table ------------------------------------------------------------------------

void CAdvertBar::ShowScoreHistory() {
  CanvasObject* canvas = GetHistoryCanvas();
  if (!canvas) return;
  const std::int32_t s8 = GetIntSetting(kSettingHeader), s9 = GetIntSetting(kSettingRow);
  const std::int32_t w = GetIntSetting(kSettingColumn);
  const std::int32_t n = Rows();
  const std::int32_t rounds = std::max(host_.ScoreRounds(), 0);
  // The total plus one column per round, at most 31: 5 rounds give 6 columns, 45 give 31. With no
  // rounds there are 2, so one empty result column is seen.
  const std::int32_t columns = std::min(rounds >= 1 ? rounds + 1 : 2, kMaxColumns);
  const std::int32_t barWidth = Whole(GetWidth());
  // Never narrower than the bar. With columns of 60 and 5 rounds it is 110 + 360 = 470, which
  // leaves 270 to scroll on a bar 200 wide.
  const std::int32_t width = std::max(kNameColumn + w * columns, std::max(barWidth, 1));
  const std::int32_t height = std::max(s8 + s9 * n, 1);
  const AdvertColors colours = host_.GetAdvertColors();

  if (canvas->GetSurfaceWidth() != width || canvas->GetSurfaceHeight() != height) canvas->Resize(width, height);
  canvas->SceneObject::Resize(width, height);
  canvas->SetClearColor(colours.background);
  canvas->Clear();

  ImageInfo title;
  if (GetImageInfo(&title, "bitHistoryTitle", 0) && title.desc) canvas->DrawImage(title, 0, 0, width, s8, 0.0, 1.0);

  canvas->SetPenColor(colours.grid, 1.0);
  // Both grid loops include the end value, to draw the line that closes the last column or row.
  for (std::int32_t i = 0; i <= columns; ++i)
    canvas->DrawLine(kNameColumn + i * w, 0, kNameColumn + i * w, height);
  for (std::int32_t i = 0; i <= n; ++i) canvas->DrawLine(0, s8 + i * s9, width, s8 + i * s9);

  ImageInfo line;
  if (GetImageInfo(&line, "jf_line", 0) && line.desc) {
    const std::int32_t y = std::max(0, (s8 - line.height) / 2 + 1);
    for (std::int32_t i = 0; i <= columns; ++i) canvas->DrawImage(line, kNameColumn + i * w, y, -1, -1, 0.0, 1.0);
  }

  // Rebuilt along with the drawing, so HistoryCells matches the table last drawn.
  cells_.clear();
  canvas->SetFont(12, 400, "宋体");
  canvas->SetPenColor(colours.header, 1.0);
  std::vector<std::string> header = {"用户名", host_.HasRoomOptionBit2() ? "总银子" : "总积分"};
  canvas->DrawText(9, 5, header[0].c_str());
  canvas->DrawTextCentered(kNameColumn + w / 2, s9 / 2 - 1, header[1].c_str());
  const std::int32_t shown = std::min(rounds, kHistoryRounds);
  // Newest round first: after 45 rounds the headers run from 45 down to 16.
  for (std::int32_t i = 0; i < shown; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "第%d局", rounds - i);
    header.emplace_back(text);
    canvas->DrawTextCentered(kNameColumn + (i + 1) * w + w / 2, s9 / 2 - 1, text);
  }
  cells_.push_back(std::move(header));

  canvas->SetPenColor(colours.text, 1.0);
  std::int32_t row = 0;
  for (std::int32_t chair = 0; chair < n; ++chair) {
    // Empty chairs take no row. The row counter moves on only for seated players, so a row's index
    // is not its chair number, and unused rows stay blank at the bottom.
    if (!host_.IsChairTaken(chair)) continue;
    const std::int32_t top = s8 + row * s9, y = top + s9 / 2;
    std::vector<std::string> cells = {host_.GetChairPlayerName(chair), Number(host_.ScoreTotal(chair))};
    // Only the drawn copy is changed; cells_ keeps the name as the host gave it.
    canvas->DrawText(9, top + 7, PlainCanvasText(cells[0]).c_str());
    canvas->DrawTextCentered(kNameColumn + w / 2, y, cells[1].c_str());
    for (std::int32_t i = 0; i < shown; ++i) {
      const std::int32_t k = rounds - i;
      // Round k lies at slot (k - 1) % 30. After 45 rounds the newest is in slot 14 and the oldest
      // one shown, round 16, in slot 15, so no slot is read twice.
      cells.push_back(Number(host_.ScoreHistory(chair, (k - 1) % kHistoryRounds)));
      canvas->DrawTextCentered(kNameColumn + w + i * w + w / 2, y, cells.back().c_str());
    }
    cells_.push_back(std::move(cells));
    ++row;
  }
  canvas->NotifyChanged();

  if (CScrollBarCtrl* bar = GetScrollBar()) {
    // Position 0 puts the total and the newest rounds back in view after each redraw.
    bar->SetRange(0, barWidth, width, 0);
    bar->NotifyPosition();
  }
}

void CAdvertBar::RefreshScoreHistory() {
  ShowScoreHistory();
  CanvasObject* canvas = GetHistoryCanvas();
  if (CScrollBarCtrl* bar = GetScrollBar(); bar && canvas) {
    bar->SetRange(0, Whole(GetWidth()), canvas->GetWidth(), 0);
    bar->NotifyPosition();
  }
}

// ---- scrolling ----------------------------------------------------------------------------

std::int32_t CAdvertBar::ScrollOffset() const {
  const CanvasObject* canvas = GetHistoryCanvas();
  // The offset is not stored but derived from where the canvas stands: with the bar's left at 100
  // and the canvas's at -20, it is 120.
  return canvas ? Whole(GetLeft() - canvas->GetLeft()) : 0;
}

void CAdvertBar::OnScrollPosition(double position, double range) {
  CanvasObject* canvas = GetHistoryCanvas();
  if (!canvas || !std::isfinite(position) || !std::isfinite(range)) return;
  // The range is the full table width, so half of it turns the left edge into the centre MoveTo
  // needs. With left 100, position 120 and range 470 the centre is 215 and the left edge -20.
  canvas->MoveTo(GetLeft() - Whole(position) + range / 2, canvas->GetY());
  canvas->NotifyChanged();
}

// Gives the offset to the scroll bar, not to the canvas, which is moved in OnScrollPosition.
void CAdvertBar::SetScroll(double position) {
  CScrollBarCtrl* bar = GetScrollBar();
  const CanvasObject* canvas = GetHistoryCanvas();
  if (!bar || !canvas) return;
  bar->SetRange(position, Whole(GetWidth()), canvas->GetWidth(), 0);
  bar->NotifyPosition();
}

void CAdvertBar::ScrollLeft() {
  std::int32_t offset = ScrollOffset() - GetIntSetting(kSettingColumn);
  // With columns of 60, a step from 150 would give 90 and so goes to 0. Negative offsets end at 0
  // too.
  if (offset < kScrollSnap) offset = 0;
  SetScroll(offset);
}

void CAdvertBar::ScrollRight() {
  const CanvasObject* canvas = GetHistoryCanvas();
  if (!canvas) return;
  std::int32_t offset = ScrollOffset() + GetIntSetting(kSettingColumn);
  // From 0, a column of 60 goes to 100 at once. The limit is applied afterwards and wins: if only
  // 40 pixels can be scrolled, the result is 40.
  if (offset > 0 && offset < kScrollSnap) offset = kScrollSnap;
  const std::int32_t limit = Whole(canvas->GetWidth() - GetWidth());
  if (offset > limit) offset = std::max(limit, 0);
  SetScroll(offset);
}

// ---- tabs ---------------------------------------------------------------------------------

void CAdvertBar::SelectAdvertTab() {
  if (AdvertOnly()) return;
  if (Button* tab = GetAdvertTab()) {
    tab->Show();
    tab->SetPushed(1);
  }
  if (Button* tab = GetHistoryTab()) {
    tab->Show();
    tab->SetPushed(0);
  }
  // Before DrawPage, which checks whether the view is shown.
  browser_.View().Show(true);
  DrawPage();
  if (CanvasObject* canvas = GetHistoryCanvas()) canvas->Hide();
  // Also makes a return timer that is still running harmless, since OnAdvertTimer does nothing on
  // tab 0.
  currentTab_ = 0;
}

void CAdvertBar::SelectHistoryTab() {
  if (AdvertOnly()) return;
  if (Button* tab = GetAdvertTab()) tab->SetPushed(0);
  if (Button* tab = GetHistoryTab()) tab->SetPushed(1);
  HideBrowser();
  if (CanvasObject* canvas = GetHistoryCanvas()) {
    canvas->Show();
    canvas->NotifyChanged();
  }
  currentTab_ = 1;
  // Each selection of the history tab uses up one return, including the one made at creation. Once
  // the count is 0, the tab stays until the user leaves it.
  if (returnsLeft_ > 0) {
    --returnsLeft_;
    const EventRecord done = MakeEvent(GetId(), kAdvertTimer, 0, 0);
    // Seconds to milliseconds. A negative delay is raised to 0 first, as it would otherwise become
    // a huge unsigned wait.
    StartWaitEffect(static_cast<std::uint32_t>(std::max(returnDelay_, 0)) * 1000u, &done);
  }
}

void CAdvertBar::OnAdvertTimer() {
  if (currentTab_ == 0) return;
  InputState state;
  GetInputState(&state);
  const bool onBar = state.x >= GetLeft() && state.x < GetRight() && state.y >= GetTop() && state.y < GetBottom();
  // While the mouse is on the bar the wait starts again without using up a return.
  if (onBar) {
    const EventRecord done = MakeEvent(GetId(), kAdvertTimer, 0, 0);
    StartWaitEffect(static_cast<std::uint32_t>(std::max(returnDelay_, 0)) * 1000u, &done);
    return;
  }
  SelectAdvertTab();
}

bool CAdvertBar::IsAdvertTab() const {
  const Button* tab = GetAdvertTab();
  // currentTab_ is 0 from the start, so the tab button must exist and be shown as well.
  return tab && tab->IsShown() && currentTab_ == 0;
}

// Leaves currentTab_ alone, so that ShowBrowser can bring the page back if the advert tab is still
// the selected one.
void CAdvertBar::HideBrowser() {
  browser_.View().Show(false);
  DrawPage();
}

void CAdvertBar::ShowBrowser() {
  if (!IsAdvertTab()) return;
  browser_.View().Show(true);
  DrawPage();
}

// ---- events -------------------------------------------------------------------------------

std::uint32_t CAdvertBar::OnEvent(const EventRecord& record) {
  // Handled events are not swallowed: every record goes on to ContentWidget at the end.
  switch (record.type) {
    case EV_SCROLL_POSITION:
      // param1 carries the address of an array of doubles, with the position at index 0 and the
      // range at index 2. Null is skipped.
      if (const auto* values = reinterpret_cast<const double*>(record.param1)) OnScrollPosition(values[0], values[2]);
      break;
    case EV_SCROLL_RIGHT: ScrollRight(); break;
    case EV_SCROLL_LEFT: ScrollLeft(); break;
    case kSelectAdvert: SelectAdvertTab(); break;
    case kSelectHistory:
      if (!AdvertOnly()) SelectHistoryTab();
      break;
    case kAdvertTimer: OnAdvertTimer(); break;
    // A click on the table stops later selections of the history tab from starting a wait.
    case kHistoryPressed: returnsLeft_ = 0; break;
    case kScoreHistory: RefreshScoreHistory(); break;
    case kRunHooks:
      // The browser's callback only posts this event, so its hooks run here, from the event
      // handling. They may change the page, hence the redraw.
      browser_.RunPostedHooks();
      DrawPage();
      break;
    case kOpenPage:
      if (browser_.View().IsShown()) browser_.View().OpenCurrentPage();
      break;
    default: break;
  }
  return ContentWidget::OnEvent(record);
}
