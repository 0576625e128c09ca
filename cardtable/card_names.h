// The card table's shared numbers, and the one place where the names the
// game side uses for the card object's and the board's members meet the
// names they carry here.
//
//   game side name          here
//   m_nLargeW/H  (card)     m_nCardWidth/Height    -> m_nLargeW, m_nLargeH
//   m_nSmallWidth/Height    m_nSmallW, m_nSmallH
//   m_nCount                m_nRowCount
//   m_ptPos                 m_ptTarget
//   m_nCardID, m_nChairNO   m_nCardId, m_nChair
//   m_bInRange              m_bSwept
//   m_bShown                m_bInTempView
//   m_pCardSprite           m_pSprite
//   CPlayerBoard::ShowPlayer     SetPlayer
//   CPlayerBoard::ClearPlayer    Reset
//   CPlayerBoard::ResetForGame   ClearForRound
//   CPlayerBoard::Refresh        RefreshPlayer
//   CPlayerBoard::PlaceBoard     Place
//   CPlayerBoard::GetClockPos    GetClockPosition
//   CPlayerBoard::IsOfflineShown IsOffline
//   CPlayerBoard::ShowRestCount  SetCardsLeft
//   CPlayerBoard::MoveRestCount  ShowCardsLeftAt
//   CCardGameApp::m_bGameAborted m_bEndedByLeave
#pragma once

#include <cstdint>

#include "engine/core/event_record.h"

// Places of a card object.
constexpr std::int32_t CP_DECK = 0;
constexpr std::int32_t CP_HAND = 1;
constexpr std::int32_t CP_TRICK = 2;
constexpr std::int32_t CP_LAST_TRICK = 3;
constexpr std::int32_t CP_NONE = 4;
constexpr std::int32_t CP_SCORE_VIEW = 7;
constexpr std::int32_t CP_PARKED = 8;
constexpr std::int32_t CP_BOTTOM = 9;

// Card ids of the two decks shown by one pool.
constexpr std::int32_t CARD_ID_COUNT = 324;
// Frames of a face strip; both decks share it.
constexpr std::int32_t CARD_FACE_FRAMES = 54;

// Mouse events a card forwards to the table view, and the end of its move.
constexpr EventType CARDEV_LBUTTON_DOWN = 80000135;
constexpr EventType CARDEV_LBUTTON_UP = 80000136;
constexpr EventType CARDEV_RBUTTON_DOWN = 80000137;
constexpr EventType CARDEV_LBUTTON_DRAG = 80000138;
constexpr EventType CARDEV_MOUSE_ENTER = 80000140;
constexpr EventType CARDEV_MOUSE_LEAVE = 80000141;
constexpr EventType CARDEV_ARRIVED = 80000142;

// Board events: to itself, and presses to the game frame.
constexpr EventType BOARD_EV_MOUSE_IN = 80000001;
constexpr EventType BOARD_EV_MOUSE_OUT = 80000002;
constexpr EventType BOARD_EV_FLIGHT_LANDED = 80000003;
constexpr EventType FMSG_BOARD_LEFT_PRESS = 80000047;
constexpr EventType FMSG_BOARD_RIGHT_PRESS = 80000048;

// The table view's object name.
inline constexpr const char* kMainGameName = "MainGame";
