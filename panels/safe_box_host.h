// What the safe-box dialogs and flows need of the application around them,
// as three small interfaces: the application (SafeBoxHost), the frame's
// message box (FrameMessageBox), and the owner of the protection keypad
// (KeypadOwner, the input bar).
//
// Amounts and passwords: no implementation may log or show an amount's
// request record or a password; the keypad hands out only its answer.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/event_record.h"

class CGameConnection;

// The frame's system message box: a text with a picture, an OK button that
// sends `ok` (none: nothing) and, with style 0x35, a Cancel button that
// sends `cancel`; the countdown's end counts as OK with style 0x30 and as
// Cancel with 0x35.
class FrameMessageBox {
 public:
  virtual ~FrameMessageBox() = default;
  virtual void ShowMessageBox(const char* text, const EventRecord* ok, const EventRecord* cancel,
                              std::int32_t countdown, std::uint32_t style, const char* picture) = 0;
};

class SafeBoxHost {
 public:
  virtual ~SafeBoxHost() = default;
  // The game connection (none: every request fails).
  virtual CGameConnection* GetConnection() = 0;
  // The silver of the own chair's player record (0 when there is none).
  virtual std::int32_t GetOwnSilver() const = 0;
  // The user is a player and the room allows the safe box.
  virtual bool HasRoomConfigBit24() const = 0;
  // The game's name as the lobby's command line gives it.
  virtual std::string GetCommandLineText() const = 0;
  // The communication thread's wait text: shown (1) or taken down (0).
  virtual void ShowWaitText(const char* text, std::int32_t show) = 0;
  virtual FrameMessageBox& GetMessageBox() = 0;
  // The client ini and the per-user data file.
  virtual std::string GetIniPath() const = 0;
  virtual std::string GetUserDataPath() const = 0;
  // [ADVERT] "Pay" of the client ini, and the text channel to the lobby.
  virtual std::string GetPayUrl() const = 0;
  virtual void SendTextToLobby(const std::string& text, std::int32_t code) = 0;
};

// The owner of the protection keypad; the take dialog finds it by the name
// "InputBar".
class KeypadOwner {
 public:
  virtual ~KeypadOwner() = default;
  // show 0 hides the keypad; otherwise it is shown (when it is not already)
  // with the challenge, an empty password and the mode (0: report to the
  // take dialog, 1: to the input bar).
  virtual void AskProtectionPassword(std::int32_t show, std::int32_t challenge, std::int32_t mode) = 0;
  // The answer of the last accepted password; 0 without a keypad.
  virtual std::int32_t GetKeypadAnswer() const = 0;
};
