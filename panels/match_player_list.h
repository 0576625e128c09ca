// The ranking box of the tournament list: CMatchPlayerList, a rich-text box
// whose rows are CMatchListBlock objects (rank, name, score or "出局"), with
// a hover highlight, a left click that asks for the player's details and a
// right-click menu: details, call the player, copy the name.
//
// Sections: row / list: building, selection and menu, commands, events.
#pragma once

#include <cstdint>
#include <string>

#include "engine/widgets/rich_text_box.h"
#include "engine/widgets/rich_text_object.h"
#include "panels/match_ranking.h"

class CanvasObject;
class CListHost;

// One ranking row, embedded in the box as an object.
class CMatchListBlock : public RichTextObject {
 public:
  static constexpr const char* kImage = "MatchListBlock";

  CMatchListBlock() = default;
  ~CMatchListBlock() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;

  // A width x height canvas becomes the row's content; its mouse events go
  // to the list with the row's id; the record is copied and drawn.
  virtual void Setup(ObjectId list, std::int32_t width, std::int32_t height, const MatchRankRecord& record,
                     std::int32_t style);
  virtual void Draw();
  virtual void SetHighlight(bool on);
  virtual std::string GetUserName() const { return record_.userName; }
  virtual std::int32_t GetUserID() const { return record_.userId; }

  std::int32_t GetStyle() const { return style_; }
  bool IsHighlighted() const { return highlight_; }
  CanvasObject* Canvas() const;

 private:
  MatchRankRecord record_{};
  std::int32_t style_ = 0;
  bool highlight_ = false;
  ObjectId canvasId_ = 0;
};

class CMatchPlayerList : public RichTextBox {
 public:
  // The row and menu events (param1 of the row events: the row's id).
  static constexpr EventType kRowLeft = 1052;
  static constexpr EventType kRowRight = 1053;
  static constexpr EventType kCopyName = 1054;
  static constexpr EventType kCloseMenu = 1055;
  static constexpr EventType kDetails = 1056;
  static constexpr EventType kCallPlayer = 1057;
  static constexpr EventType kRowEnter = 1058;
  static constexpr EventType kRowLeave = 1059;
  static constexpr const char* kCallItemName = "BTN_MATCH_LIST_POPMENU_CALLPLAYER";

  explicit CMatchPlayerList(CListHost* host) : host_(host) {}
  ~CMatchPlayerList() override = default;

  std::uint32_t OnEvent(const EventRecord& record) override;
  // The box's clear; no row is selected afterwards.
  void Clear() override;

  virtual void CreatePopupMenu();
  virtual void SetDefaultFont();
  virtual void SelectBlock(ObjectId row);
  virtual void ShowPopup(bool show);

  CMatchListBlock* GetSelected() const;
  CanvasObject* GetPopup() const;

 private:
  CMatchListBlock* RowById(EventParam id) const;
  void AskDetails();
  void CopyName();
  void CallPlayer();

  CListHost* host_;
  ObjectId selected_ = 0;
  ObjectId popupId_ = 0;
  ObjectId callItemId_ = 0;
};
