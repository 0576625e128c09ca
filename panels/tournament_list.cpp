/*
 * Shows the running match in the side panel: its name, a progress line, the own figure, rank
 * numbers and the player list. OnCreated builds the children and keeps only their ids; later
 * methods look each one up again and skip what is missing. The ranking is read afresh from the
 * host at each use. A repeating tick event drives ShowProgress, which both advances the elapsed
 * time and redraws the line.
 */
#include "panels/tournament_list.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/canvas_object.h"
#include "engine/core/game_core.h"
#include "engine/core/sprite_object.h"
#include "engine/widgets/image_text_label.h"
#include "panels/list_host.h"
#include "panels/match_player_list.h"

namespace {

constexpr const char* kBarImage = "SystemMatchListBar";
constexpr std::uint32_t kKey = 0xFF00FF;
constexpr std::uint32_t kProgressLink =
    LINK_MOVE | LINK_Z | LINK_SIZE | LINK_NOTIFY | LINK_ROTATE | LINK_ALWAYS_SHOW | LINK_ALWAYS_HIDE;
constexpr std::uint32_t kNameColour = 0x95E273;
constexpr std::uint32_t kProgressColour = 0x00FFFF;

bool IsSpecialStatus(std::int32_t status) {
  return status == MATCH_STATUS_4 || status == MATCH_STATUS_2 || status == MATCH_STATUS_1;
}

template <typename T>
T* Find(const Widget& self, ObjectId id) {
  // Id 0 stands for a child that was not created. An object that is gone or of another type also
  // gives null, so callers must test the result.
  return id ? dynamic_cast<T*>(self.FindObjectById(id)) : nullptr;
}

}  // namespace

CMatchPlayerList* CMatchListBar::GetPlayerList() const { return Find<CMatchPlayerList>(*this, listId_); }
ImageNumber* CMatchListBar::GetRankNumber() const { return Find<ImageNumber>(*this, rankId_); }
ImageNumber* CMatchListBar::GetRestNumber() const { return Find<ImageNumber>(*this, restId_); }
SpriteObject* CMatchListBar::GetBadge() const { return Find<SpriteObject>(*this, badgeId_); }
CanvasObject* CMatchListBar::GetFigureCanvas() const { return Find<CanvasObject>(*this, figureId_); }
CanvasObject* CMatchListBar::GetNameCanvas() const { return Find<CanvasObject>(*this, nameId_); }
CanvasObject* CMatchListBar::GetProgressCanvas() const { return Find<CanvasObject>(*this, progressId_); }

// Without a host or a ranking the view keeps its defaults, and PlaceRankNumbers hides the numbers
// and the badge when it has no rows.
MatchRankView CMatchListBar::Ranking() const {
  MatchRankView view;
  const MatchRanking* ranking = host_ ? host_->GetMatchRanking() : nullptr;
  if (ranking) ReadMatchRanking(ranking, sizeof *ranking, view);
  return view;
}

// ---- building and layout -------------------------------------------------------------------

void CMatchListBar::OnCreated() {
  SetName("MatchListBar");
  ImageInfo image;
  GetImageInfo(&image, kBarImage, 0);
  if (!image.desc) {
    if (GameCore* core = GetCore()) core->SendModuleMessage(MODULE_ID_NOTICE, MODMSG_NOTICE_ERROR, 0, 0);
    return;
  }
  if (SpriteObject* sprite = CreateSprite(&image)) SetContent(sprite, LINK_CONTENT);
  const SceneObject* panel = FindObjectByName("SubSystem");

  auto number = [this](const char* digits, std::uint32_t flags) -> ObjectId {
    auto* n = new ImageNumber;
    RegisterObject(n);
    if (!n->IsRegistered()) {
      delete n;  // never reached the object module
      // The 0 ends up in rankId_ or restId_, where the getters turn it into null.
      return 0;
    }
    n->Create(digits, flags);
    return n->GetId();
  };
  rankId_ = number("digitUserRank", 4);
  restId_ = number("digitUserRest", 1);
  ImageInfo badge;
  GetImageInfo(&badge, "bitDivision", 0);
  if (SpriteObject* sprite = CreateSprite(&badge)) badgeId_ = sprite->GetId();

  if (CanvasObject* figure = CreateCanvas(48, 48, kKey)) {
    figureId_ = figure->GetId();
    if (panel && host_) {
      // The user id is fixed into the subscriptions here, at creation. The cast through an
      // unsigned 32-bit value keeps a negative id from being sign-extended should EventParam be
      // wider.
      const EventParam own = static_cast<EventParam>(static_cast<std::uint32_t>(host_->GetUserID()));
      for (EventType input : {EV_LBUTTON_DOWN, EV_RBUTTON_DOWN, EV_MOUSE_HOVER})
        figure->SubscribeTo(input, panel->GetId(), kAskUserDetail, own, 0);
    }
  }

  auto* list = new CMatchPlayerList(host_);
  RegisterObject(list);
  if (list->IsRegistered()) {
    listId_ = list->GetId();
    list->Create(100, 50, 0x409, 512);
    list->CreatePopupMenu();
    list->SetBackgroundColor(kKey);
    list->Show();
    list->SetLargestFontSize(30);
    list->SetFontSize(12);
    list->SetTextColor(0);
  } else {
    delete list;  // never reached the object module
  }

  // ShowMatchName later takes the width of this canvas as the room for the name, so the bar image
  // decides how large the name can be drawn. At least one pixel is asked for even if the image
  // reports width 0.
  CanvasObject* name = CreateCanvas(std::max(image.width, 1), 40, kKey);
  if (name) {
    nameId_ = name->GetId();
    name->Show();
    name->NotifyChanged();
  }
  if (CanvasObject* progress = CreateCanvas(230, 20, kKey)) {
    progressId_ = progress->GetId();
    progress->SetFont(12, 400, "宋体");
    progress->SetPenColor(kProgressColour, 1.0);
    if (name) {
      // Just above the name canvas, so that the progress line is not covered by its parent.
      // Without a name canvas the line is neither linked nor shown here.
      progress->SetZ(name->GetZ() + 0.0001);
      progress->Show();
      name->AddChild(progress, kProgressLink);
    }
  }
  LayoutChildren();
}

void CMatchListBar::LayoutChildren() {
  const double cx = GetX(), left = GetLeft(), top = GetTop(), bottom = GetBottom();
  if (CanvasObject* name = GetNameCanvas()) {
    name->MoveTo(cx, top + 30);
    name->NotifyChanged();
  }
  if (CanvasObject* progress = GetProgressCanvas()) {
    // Placed after the name canvas: the two are linked with LINK_MOVE, so moving the name
    // afterwards could shift this line from its place.
    progress->MoveTo(cx, top + 67);
    progress->NotifyChanged();
  }
  if (CanvasObject* figure = GetFigureCanvas()) {
    figure->MoveTo(left + 36, top + 120);
    figure->Show();
    figure->NotifyChanged();
  }
  PlaceRankNumbers();
  const double boxWidth = GetWidth() - 12;
  CMatchPlayerList* list = GetPlayerList();
  if (!list || boxWidth < 0) return;
  list->SetBoxSize(static_cast<std::int32_t>(boxWidth), 168);
  // 84 is half the box height of 168, which leaves 6 pixels below the list: with bottom 400 the
  // centre is 310 and the box runs from 226 to 394.
  list->MoveTo(cx, bottom - 6 - 84);
  list->SetZ(GetZ() + 10);
  list->SetLineSpacing(0);
  list->NotifyChanged();
}

// Chooses one of three arrangements from the first ranking row: nothing without rows, the rank
// alone for a special status, otherwise rank, badge and remaining count together. The positions
// passed along with false are ignored, so a hidden object stays where it was.
void CMatchListBar::PlaceRankNumbers() {
  ImageNumber* rank = GetRankNumber();
  ImageNumber* rest = GetRestNumber();
  SpriteObject* badge = GetBadge();
  auto place = [](SceneObject* object, bool show, double x, double y) {
    if (!object) return;
    if (show) {
      object->MoveTo(x, y);
      object->Show();
    } else {
      object->Hide();
    }
    object->NotifyChanged();
  };
  const MatchRankView view = Ranking();
  const double left = GetLeft(), top = GetTop();
  if (view.rows.empty()) {
    place(rank, false, 0, 0);
    place(badge, false, 0, 0);
    place(rest, false, 0, 0);
  } else if (IsSpecialStatus(view.rows[0].status)) {
    place(rank, true, left + 180, top + 125);
    place(badge, false, 0, 0);
    place(rest, false, 0, 0);
  } else {
    place(rank, true, left + 170, top + 115);
    place(badge, true, left + 178, top + 125);
    place(rest, true, left + 185, top + 127);
  }
}

// ---- ranking -------------------------------------------------------------------------------

void CMatchListBar::CountTo(ImageNumber& number, std::int32_t target) {
  number.StopCountEffect();
  // Five steps cover the distance: 10 to 35 gives 5, 50 to 20 gives -6, and a distance under 5
  // truncates to 0. The subtraction is done in 64 bits because two 32-bit values can lie further
  // apart than 32 bits hold; a fifth of that fits again.
  const std::int64_t step = (static_cast<std::int64_t>(target) - number.GetValue()) / 5;
  number.StartCountEffect(target, static_cast<std::int32_t>(step), 0, nullptr);
}

// Rebuilds the list from a fresh ranking and restarts the number counts. The numbers are handled
// before the test for the list, so they are updated even when there is none. Rows are added
// whether or not anyone remains in the match.
void CMatchListBar::RefreshRanking() {
  CMatchPlayerList* list = GetPlayerList();
  if (list) list->Clear();
  ImageInfo rowImage;
  GetImageInfo(&rowImage, CMatchListBlock::kImage, 0);
  const std::int32_t rowHeight = rowImage.desc ? rowImage.height : 0;
  const MatchRankView view = Ranking();

  if (view.remaining > 0 && !view.rows.empty()) {
    if (ImageNumber* rank = GetRankNumber()) CountTo(*rank, view.rows[0].rank);
    if (ImageNumber* rest = GetRestNumber()) CountTo(*rest, view.remaining);
    PlaceRankNumbers();
  } else {
    for (SceneObject* object : {static_cast<SceneObject*>(GetRankNumber()), static_cast<SceneObject*>(GetRestNumber()),
                                static_cast<SceneObject*>(GetBadge())})
      if (object) {
        object->Hide();
        object->NotifyChanged();
      }
  }
  if (!list) return;
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    auto* row = new CMatchListBlock;
    list->RegisterObject(row);
    if (!row->IsRegistered()) {
      delete row;  // never reached the object module
      continue;
    }
    // Setup gives the row its size and content before it is appended. A missing row image makes
    // the height 0.
    row->Setup(list->GetId(), list->GetBoxWidth(), rowHeight, view.rows[i],
               MatchRowStyle(view, static_cast<std::int32_t>(i)));
    list->AppendObject(row);
  }
  // Scrolling is settled only now, when all rows are in the list.
  list->ApplyScrollPosition();
  list->UpdateScrollBars();
  if (CanvasObject* text = list->GetTextCanvas()) {
    text->DrawBorder(0, 5);
    text->NotifyChanged();
  }
}

// ---- header lines --------------------------------------------------------------------------

std::int32_t MatchNameUnit(std::int32_t width, std::size_t length) {
  if (length == 0) return 0;
  const std::int64_t room = static_cast<std::int64_t>(width) - 30;
  std::int64_t unit = 16;
  if (room < unit * static_cast<std::int64_t>(length)) unit = room / static_cast<std::int64_t>(length);
  return unit > 0 ? static_cast<std::int32_t>(unit) : 0;
}

void CMatchListBar::ShowMatchName() {
  CanvasObject* canvas = GetNameCanvas();
  if (!canvas || !host_) return;
  canvas->Clear();
  canvas->SetPenColor(kNameColour, 1.0);
  const std::string name = host_->GetMatchName();
  const std::int32_t width = canvas->GetSurfaceWidth();
  if (const std::int32_t unit = MatchNameUnit(width, name.size())) {
    canvas->SetFont(2 * unit, 700, "宋体");
    canvas->DrawTextCentered(width / 2, 15, name.c_str());
  }
  canvas->NotifyChanged();
}

void CMatchListBar::ShowOwnFigure() {
  CanvasObject* canvas = GetFigureCanvas();
  if (!canvas || !host_) return;
  // Cleared before the lookups, so an absent player or image leaves an empty figure instead of the
  // previous one.
  canvas->Clear();
  if (const UserInfo* own = host_->GetPlayer(host_->GetChairNO())) {
    const std::string path = host_->GetCharacterImagePath(own->imageId, CHARACTER_FIGURE);
    ImageInfo image;
    if (!path.empty()) GetImageInfo(&image, path.c_str(), 0);
    if (image.desc) canvas->DrawImage(image, 0, 0, 48, 48, 0.0, 1.0);
  }
  canvas->NotifyChanged();
}

// Splits the seconds into hours, minutes and seconds: 3725 becomes 01, 02 and 05. With an own
// record the line also names the current round, one more than the rounds played, so 4 played shows
// 05. The value is widened before the addition so that it cannot overflow there.
std::string MatchProgressLine(std::uint32_t elapsed, const MatchPlayerRecord* own) {
  const std::uint32_t hours = elapsed / 3600, minutes = elapsed % 3600 / 60, seconds = elapsed % 60;
  char line[200];
  if (own)
    std::snprintf(line, sizeof line,
                  " <rgb=115,226,149>总第<rgb=198,255,10> %02lld <rgb=115,226,149>局   比赛进行:<rgb=198,255,10>"
                  "%02u小时%02u分%02u秒",
                  static_cast<long long>(own->played) + 1, hours, minutes, seconds);
  else
    std::snprintf(line, sizeof line, "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>%02u小时%02u分%02u秒", hours,
                  minutes, seconds);
  return line;
}

void CMatchListBar::ShowProgress() {
  // Each call counts as one tick, so calling this merely to redraw would push the clock forward.
  // Counting comes before the canvas test and goes on without a canvas.
  ++elapsed_;
  CanvasObject* canvas = GetProgressCanvas();
  if (!canvas) return;
  const MatchPlayerRecord* own = host_ ? host_->FindMatchPlayer(host_->GetUserID()) : nullptr;
  canvas->Clear();
  canvas->DrawText(0, 4, MatchProgressLine(elapsed_, own).c_str());
  // The divider needs its own two colours, so the text pen is saved and put back for the next
  // DrawText. The mask keeps just the colour bits, as opacity is a separate argument.
  const std::uint32_t pen = canvas->GetPenColor();
  canvas->SetPenColor(0x426E11, 1.0);
  canvas->DrawLine(74, 0, 74, 20);
  canvas->SetPenColor(0x2C4D09, 1.0);
  canvas->DrawLine(75, 0, 75, 20);
  canvas->SetPenColor(pen & 0xFFFFFF, 1.0);
  canvas->NotifyChanged();
}

void CMatchListBar::ShowSignUpCount(std::int32_t count) {
  CanvasObject* canvas = GetProgressCanvas();
  // The sign-up count shares the canvas with the progress line and must not overwrite it during a
  // match.
  if (!canvas || (host_ && host_->IsMatchRunning())) return;
  char line[160];
  std::snprintf(line, sizeof line, "    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> %d <rgb=115,226,149>人报名。",
                count);
  canvas->Clear();
  canvas->DrawText(0, 4, line);
  canvas->NotifyChanged();
}

// ---- clock ---------------------------------------------------------------------------------

void CMatchListBar::StartTick() {
  // Only one tick may run at a time; a second one would advance elapsed_ twice per interval.
  if (tickKey_) CancelEffect(tickKey_);
  const EventRecord tick = MakeEvent(GetId(), kClockTick, 0, 0);
  tickKey_ = StartEventEffect(kTickInterval, 0, &tick);
}

void CMatchListBar::StartClock() {
  elapsed_ = 0;
  StartTick();
}

void CMatchListBar::StopClock() {
  if (tickKey_) CancelEffect(tickKey_);
  // Clearing the key keeps a later start or stop from cancelling an effect that has already ended.
  // elapsed_ keeps its last value.
  tickKey_ = 0;
}

// Picks up a match already under way. A negative host clock holds the elapsed seconds, so -125
// sets elapsed_ to 125 and the first tick shows 126. Zero or a positive value changes nothing, not
// even a running tick. Negating in 64 bits also covers the smallest 32-bit value.
void CMatchListBar::ResumeClock() {
  const std::int32_t clock = host_ ? host_->GetMatchClock() : 0;
  if (clock >= 0) return;
  elapsed_ = static_cast<std::uint32_t>(-static_cast<std::int64_t>(clock));
  StartTick();
}

// ---- events --------------------------------------------------------------------------------

std::uint32_t CMatchListBar::OnEvent(const EventRecord& record) {
  if (record.type == kClockTick) {
    ShowProgress();
    // The tick is consumed here and does not reach the base class.
    return 1;
  }
  return ContentWidget::OnEvent(record);
}
