// The info panel in the top-left corner of the table: outside a match the
// base-score panel (base score or base silver, the winning bid, the trump),
// in a match the match info box (game of the round, base score, match
// system and its description).
//
// Sections: panel / base-score panel / match info box.
#include <cstdio>
#include <string>

#include "cardtable/bidding_names.h"
#include "cardtable/card_table_view.h"
#include "engine/core/canvas_object.h"
#include "engine/widgets/image_text_label.h"
#include "rules/game_data_base.h"

namespace {

constexpr std::uint32_t kPanelKey = 0xFF00FF;
constexpr std::int32_t kBasePanelWidth = 250, kBasePanelHeight = 150;
constexpr double kFadeStep = 0.1;
constexpr std::uint32_t kMatchPen = 8504723;
constexpr std::uint32_t kMatchTextColour = 655045;
// Corner frames run suit by suit, thirteen ranks to a suit.
constexpr std::int32_t kCornerFramesPerSuit = 13;

// The image of the name, in its large form when asked.
std::string Skin(const char* name, bool large) { return large ? std::string("放大版_") + name : std::string(name); }

}  // namespace

// ---- panel --------------------------------------------------------------------------------------

CanvasObject* CCardTableView::InfoPanelOfSize(std::int32_t width, std::int32_t height) {
  // An empty size, as from a box image that was not found, changes nothing: the caller gets the
  // present panel, or null when none was made yet.
  if (width <= 0 || height <= 0) return m_pInfoPanel;
  if (!m_pInfoPanel) {
    m_pInfoPanel = CreateCanvas(width, height, kPanelKey);
    if (!m_pInfoPanel) return nullptr;
    // A new panel stays hidden until RevealInfoPanel has placed it, so it is not seen empty or in
    // the wrong spot.
    m_pInfoPanel->Hide();
    m_pInfoPanel->SetTopMost();
  } else if (m_pInfoPanel->GetSurfaceWidth() != width || m_pInfoPanel->GetSurfaceHeight() != height) {
    // Both displays share this one canvas at different sizes, so the drawing surface and the shown
    // size change together.
    m_pInfoPanel->Resize(width, height);
    m_pInfoPanel->SetSize(width, height);
  }
  return m_pInfoPanel;
}

// Takes the top-left corner, while MoveTo is given the centre: a panel of 250 by 150 at (0, 0)
// goes to (125, 75). Call it after drawing, as it only places and shows what the panel holds.
void CCardTableView::RevealInfoPanel(double x, double y) {
  CanvasObject* panel = m_pInfoPanel;
  if (!panel) return;
  panel->MoveTo(x + panel->GetWidth() / 2, y + panel->GetHeight() / 2);
  // Effects left from an earlier reveal end first, so that they do not work against the alpha set
  // below.
  CancelObjectEffects(panel->GetId());
  // A replay shows the panel at full alpha at once; otherwise it starts invisible and fades in
  // towards 1.0.
  if (GetApp().IsReplayMode()) {
    panel->SetAlpha(1.0);
    panel->Show();
  } else {
    panel->SetAlpha(0.0);
    panel->Show();
    StartFadeEffect(panel, kFadeStep, 1.0, GetMinEffectInterval(), nullptr);
  }
  panel->NotifyChanged();
}

// ---- base-score panel ---------------------------------------------------------------------------

void CCardTableView::ShowBaseInfo() {
  const bool large = GetApp().IsLargeLayout() != 0;
  const bool silver = GetApp().HasRoomOptionBit2();
  CanvasObject* panel = InfoPanelOfSize(kBasePanelWidth, kBasePanelHeight);
  if (!panel) return;
  // The first entry stands for all four: the labels are made together on the first call and reused
  // afterwards.
  if (!m_apBaseDigits[0]) {
    // Base value and bid value, each in the normal and the large strip.
    for (std::int32_t i = 0; i < 4; ++i) {
      // Even entries are normal and odd ones large: 0 and 1 serve the base value, 2 and 3 the bid.
      const bool big = (i % 2) == 1;
      auto* label = new ImageNumber;
      RegisterObject(label);
      label->Create(Skin("digit_base", big).c_str(), IMGTEXT_FULL_WIDTH);
      // The labels stay hidden because they only serve to draw their text onto the panel.
      label->Hide();
      ImageInfo glyph;
      // The unit sign is added as a glyph only when its image exists. The base labels also get the
      // silver unit, which the bid never uses.
      if (GetImageInfo(&glyph, Skin("base_分", big).c_str(), 0); glyph.width > 0) label->AddGlyph("分", glyph);
      if (i < 2)
        if (GetImageInfo(&glyph, Skin("base_两", big).c_str(), 0); glyph.width > 0) label->AddGlyph("两", glyph);
      m_apBaseDigits[i] = label;
    }
  }
  ImageNumber* baseLabel = m_apBaseDigits[large ? 1 : 0];
  ImageNumber* bidLabel = m_apBaseDigits[large ? 3 : 2];

  // The panel may still hold an earlier display, so every call draws it from nothing.
  panel->Clear();
  // Here s is the row height: the rows start at 10, 30 and 50 in the normal layout and at 10, 35
  // and 60 in the large one.
  const std::int32_t x0 = 10, y0 = 10, s = large ? 25 : 20, textX = x0 + (large ? 78 : 65);
  const auto drawImage = [&](const char* name, std::int32_t x, std::int32_t y) {
    ImageInfo image;
    GetImageInfo(&image, Skin(name, large).c_str(), 0);
    if (image.width > 0 && image.height > 0) panel->DrawImage(image, x, y, -1, -1, 0, 1.0);
  };
  // Without game data the base value is drawn as 0.
  CGameDataBase* data = GetApp().GetGameData();
  char text[32];
  if (silver) {
    drawImage("基础银", x0, y0);
    std::snprintf(text, sizeof text, "%d两", data ? data->GetBaseSilver() : 0);
  } else {
    drawImage("基础分", x0, y0);
    std::snprintf(text, sizeof text, "%d分", data ? data->GetBaseScore() : 0);
  }
  if (baseLabel) baseLabel->DrawText(panel, textX, y0 + 2, text, IMGTEXT_DRAW_FROM_X);

  // A bid of 0 or less leaves its row blank; the trump row below does not move up.
  if (const std::int32_t bid = GetBaseInfoBid(); bid > 0) {
    drawImage("叫分", x0, y0 + s);
    std::snprintf(text, sizeof text, "%d分", bid);
    if (bidLabel) bidLabel->DrawText(panel, textX, y0 + 2 + s, text, IMGTEXT_DRAW_FROM_X);
  }

  std::int32_t suit = 0, rank = 0;
  if (const std::int32_t count = GetBaseInfoTrump(suit, rank); count > 0) {
    drawImage("定主", x0, y0 + 2 * s);
    // A frame the strip lacks (rank 0 names none) is left out.
    const std::int32_t frame = suit * kCornerFramesPerSuit + rank - 1;
    ImageInfo corner;
    // A negative frame is looked up as 0 only to keep the request valid; the test below then
    // rejects it. Suit 2 with rank 5 gives frame 2 * 13 + 5 - 1 = 30.
    GetImageInfo(&corner, "牌角", frame < 0 ? 0 : frame);
    const bool known = frame >= 0 && corner.width > 0 && corner.frame == frame;
    // One corner is drawn for each counted card, side by side, and 64 at most whatever the count
    // says.
    for (std::int32_t i = 0; known && i < count && i < 64; ++i)
      panel->DrawImage(corner, x0 + (large ? 80 : 67) + i * corner.width, y0 + 2 * s, -1, -1, 0, 1.0);
  }
  panel->NotifyChanged();

  const WidgetArea a = Area();
  RevealInfoPanel(a.left + (large ? 10 : 0), a.top + (large ? 10 : 0));
}

// ---- match info box -----------------------------------------------------------------------------

void CCardTableView::ShowMatchInfo() {
  ImageInfo image;
  GetImageInfo(&image, bidding_names::kMatchBox, 0);
  // The box image sets the panel's size.
  CanvasObject* panel = InfoPanelOfSize(image.width, image.height);
  if (!panel) return;
  panel->Clear();
  if (image.width > 0 && image.height > 0) panel->DrawImage(image, 0, 0, -1, -1, 0, 1.0);
  panel->SetPenColor(kMatchPen, 1.0);
  panel->NotifyChanged();
  // Without an own match record the panel keeps the bare box image and is not revealed, so a newly
  // made one stays hidden.
  if (!GetApp().HasOwnMatchRecord()) return;

  CGameDataBase* data = GetApp().GetGameData();
  const std::string system = GetApp().GetMatchSystemName();
  // Only this match system has the centred round line on top, which pushes the other lines down:
  // they start at 40, 60 and 80 instead of 30, 50 and 70.
  const bool knockout = system == bidding_names::kKnockoutByGames;
  char line[512];
  if (knockout) {
    std::snprintf(line, sizeof line, "本轮第%d局", data ? data->GetBoutCount() : 0);
    panel->SetFont(20, 400, bidding_names::kFace);
    panel->DrawTextCentered(static_cast<std::int32_t>(panel->GetSurfaceWidth()) / 2, 25, line);
  }
  const std::int32_t top = knockout ? 40 : 30;
  panel->SetFont(12, 400, bidding_names::kFace);
  panel->SetTextMargins(0, 6);
  std::snprintf(line, sizeof line, "基础分  : %d分", data ? data->GetBaseScore() : 0);
  panel->DrawText(20, top, line);
  std::snprintf(line, sizeof line, "赛制    : %s", system.c_str());
  panel->DrawText(20, top + 20, line);
  std::snprintf(line, sizeof line, "赛制说明: <color=%u>%s", kMatchTextColour, GetApp().GetMatchSystemText().c_str());
  panel->DrawText(20, top + 40, line);
  panel->NotifyChanged();

  const WidgetArea a = Area();
  RevealInfoPanel(a.left, a.top);
}
