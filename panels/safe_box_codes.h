// The numbers and names the safe-box dialogs, the keypad and the input
// bar's silver flows share: their event types, the scene names by which
// they find each other, the response codes they test, the reply records
// they read, and the look every one of these dialogs has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/event_record.h"
#include "platform/framework_requests.h"

// ---- scene names ----
inline constexpr const char* kInputBarName = "InputBar";
inline constexpr const char* kSafeBoxDlgName = "SafeBoxDlg";
inline constexpr const char* kSetDepositDlgName = "SetDepositDlg";
inline constexpr const char* kSaveDepositDlgName = "SaveDepositDlg";
inline constexpr const char* kTakeDepositDlgName = "TakeDepositDlg";
inline constexpr const char* kNumKeyPadDlgName = "NumKeyPadDlg";

// ---- event types ----
constexpr EventType SAFEBOX_EV_TAKE = 80000002;          // "划拨到游戏"
constexpr EventType SAFEBOX_EV_SAVE = 80000003;          // "存入保险箱"
constexpr EventType SAFEBOX_EV_CLOSE = 80000004;         // hides the safe box
constexpr EventType SAFEBOX_EV_REFRESH = 80000005;       // reads the balance again
constexpr EventType DEPOSIT_EV_DONE = 80000006;          // a success box was confirmed
constexpr EventType SAVEDLG_EV_OK = 80000007;
constexpr EventType SAVEDLG_EV_CANCEL = 80000008;
constexpr EventType SAVEDLG_EV_CONFIRMED = 80000009;
constexpr EventType TAKEDLG_EV_OK = 80000010;
constexpr EventType TAKEDLG_EV_CANCEL = 80000011;
constexpr EventType TAKEDLG_EV_PASSWORD = 80000012;      // the keypad accepted a password
constexpr EventType KEYPAD_EV_OK = 80000015;
constexpr EventType KEYPAD_EV_CLOSE = 80000016;
constexpr EventType KEYPAD_EV_DIGIT = 80000017;          // param1: the key's position
constexpr EventType KEYPAD_EV_BACK = 80000018;
constexpr EventType SETDLG_EV_OK = 80000019;
constexpr EventType SETDLG_EV_CANCEL = 80000020;
constexpr EventType INPUTBAR_EV_PASSWORD = 80000021;     // the keypad accepted a password
constexpr EventType COMBO_EV_DROP = 80000031;
constexpr EventType COMBO_EV_PICK = 80000032;            // param1: the item's text
constexpr EventType INPUTBAR_EV_OPEN_SAFEBOX = 80000078;
constexpr EventType INPUTBAR_EV_SET_DEPOSIT = 80000079;
constexpr EventType INPUTBAR_EV_PRESET = 80000080;       // param1: the preset 0..5
constexpr EventType INPUTBAR_EV_ROOM_LIMIT = 80000081;   // param1: the target amount

// ---- response codes ----
constexpr std::uint32_t SAFEBOX_RSP_ACCEPTED = 10;
constexpr std::uint32_t RSP_NO_PROTECTION_PASSWORD = 60000;
constexpr std::uint32_t RSP_SAVE_PART_ONLY = 60092;

// ---- keypad modes: whom an accepted password is reported to ----
constexpr std::int32_t KEYPAD_MODE_TAKE_DIALOG = 0;
constexpr std::int32_t KEYPAD_MODE_INPUT_BAR = 1;

// ---- the message boxes ----
constexpr std::uint32_t MSGBOX_STYLE_OK = 0x30;
constexpr std::uint32_t MSGBOX_STYLE_OK_CANCEL = 0x35;
constexpr std::int32_t kSafeBoxCountdown = 10;
inline constexpr const char* kSafeBoxPicture = "qmf打牌";

// ---- depths of the dialogs ----
constexpr double kSafeBoxDepth = 89900;
constexpr double kTakeDepositDepth = 89960;
constexpr double kSaveDepositDepth = 89970;
constexpr double kKeypadDepth = 89980;
constexpr double kSetDepositDepth = 89990;

// ---- reply records ----
// The answer to the protection query: six little-endian words, the second
// the challenge the keypad mixes into its answer.
struct ProtectionQueryReply {
  std::int32_t words[6];
};
static_assert(sizeof(ProtectionQueryReply) == PROTECTION_REPLY_SIZE);

// Word `index` of a reply of `length` bytes; false (and out untouched) when
// the reply does not reach that far.
inline bool ReadReplyWord(const void* reply, std::size_t length, std::size_t index, std::int32_t* out) {
  if (!reply || (index + 1) * 4 > length) return false;
  const auto* b = static_cast<const std::uint8_t*>(reply) + index * 4;
  *out = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

// The silver held in the safe box (field 1 of the opening's answer).
inline std::int32_t SafeSilverOf(const SafeBoxInfo& info) {
  std::int32_t value = 0;
  ReadReplyWord(&info, sizeof info, 1, &value);
  return value;
}
// The challenge (field 1 of the protection query's answer).
inline std::int32_t ChallengeOf(const ProtectionQueryReply& reply) {
  std::int32_t value = 0;
  ReadReplyWord(&reply, sizeof reply, 1, &value);
  return value;
}
