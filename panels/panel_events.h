// The event types the chat area and the input bar send and handle. The
// framework messages (80000072 ..) go to the side panel; the others are
// the panels' own.
#pragma once

#include "engine/core/event_record.h"

// To the side panel. A face choice: param1 the face's text, param2 a pointer
// to its list position (both valid during the call only).
constexpr EventType FMSG_FACE_CLICKED = 80000072;
constexpr EventType FMSG_FACE_RIGHT_CLICKED = 80000073;
constexpr EventType FMSG_CHAT_SEND_CLICKED = 80000074;
// param1: a heap copy of the typed text (std::malloc), freed by the receiver.
constexpr EventType FMSG_CHAT_SUBMIT = 80000075;
constexpr EventType FMSG_QUICK_CHAT_CLICKED = 80000076;
// param1: the phrase's text (the input bar's), param2: the list's object id.
constexpr EventType FMSG_QUICK_CHAT_PICKED = 80000077;

// The face panel's page buttons.
constexpr EventType EV_FACE_PAGE_PREV = 19840384;
constexpr EventType EV_FACE_PAGE_NEXT = 19840385;

// The chat box hears the face panel's focus loss (param2: the InputState).
constexpr EventType CHATBOX_FACE_FOCUS_LOST = 80001000;

// To the input bar: the silver menu's entries, the room's silver-limit
// answer, the keypad's report and the menu's focus loss.
constexpr EventType INPUTBAR_OPEN_SAFE_BOX = 80000078;
constexpr EventType INPUTBAR_SET_DEPOSIT = 80000079;
constexpr EventType INPUTBAR_QUICK_AMOUNT = 80000080;  // param1: preset 0..5
constexpr EventType INPUTBAR_QUICK_SET = 80000081;     // param1: the target amount
constexpr EventType INPUTBAR_KEYPAD_DONE = 80000021;
constexpr EventType INPUTBAR_MENU_FOCUS_LOST = 80010000;
