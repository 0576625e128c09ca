// CGameSetBoard: the small panel over the table on which the player turns
// the background music, the sound effects, the dialect voice and the
// refusal of requests to see the hand on and off. Its check boxes start
// from the settings; OK copies them into the settings and tells the table
// view, Cancel only hides the board (the boxes keep what the player gave
// them until the next OK). A press on a row's label flips its box as a
// press on the box does. The board can be dragged by its background.
//
// Sections: construction / events / applying.
#pragma once

#include <cstdint>

#include "engine/widgets/content_widget.h"

class CheckBox;
struct PeMkGameSet;

// The table view: show or hide the board; the settings changed.
constexpr EventType CMD_TOGGLE_GAMESET = 80000083;
constexpr EventType CMD_GAMESET_APPLIED = 80000084;
// The board's own: a row's label flips its box; OK and Cancel.
constexpr EventType GAMESET_TOGGLE_SOUND = 80000104;
constexpr EventType GAMESET_TOGGLE_MUSIC = 80000105;
constexpr EventType GAMESET_TOGGLE_REJECT = 80000106;
constexpr EventType GAMESET_TOGGLE_FANYAN = 80000107;
constexpr EventType GAMESET_OK = 19840378;
constexpr EventType GAMESET_CANCEL = 19840379;

class CGameSetBoard : public ContentWidget {
 public:
  // Depth of the shown board, above everything of the table.
  static constexpr double kBoardDepth = 80000;

  // ---- construction ----
  // The settings the board edits; without them (none) the boxes start
  // cleared and OK only tells the view.
  explicit CGameSetBoard(PeMkGameSet* settings) : settings_(settings) {}
  ~CGameSetBoard() override = default;
  // Builds the background, the four rows and the two buttons, once.
  void OnCreated() override;

  // ---- events ----
  std::uint32_t OnEvent(const EventRecord& record) override;

  // ---- applying ----
  // The boxes into the settings, then CMD_GAMESET_APPLIED straight to the
  // object named "MainGame" when there is one.
  virtual void Apply();

  CheckBox* m_pChkSoundEffect = nullptr;
  CheckBox* m_pChkMusic = nullptr;
  CheckBox* m_pChkRejectKanPaiAsk = nullptr;
  CheckBox* m_pChkFanYan = nullptr;

 private:
  PeMkGameSet* settings_;
};
