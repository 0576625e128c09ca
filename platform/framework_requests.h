// The framework's requests to the game server: their fixed records, and
// what the request builders of CGameConnection read from and tell the
// application (RequestHost). Every record is zeroed, then filled with
// 32-bit little-endian words; unnamed bytes stay 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/framework_utils.h"
#include "platform/platform_records.h"

struct EnterRequest {
  std::int32_t userId;         // 0
  std::int32_t userFlags;      // 4
  std::int32_t gameId;         // 8
  std::int32_t roomId;         // 12
  std::int32_t tableNo;        // 16
  std::int32_t chairNo;        // 20
  char machineId[32];          // 24
  std::int32_t lookOn;         // 56
  std::int32_t unused60[3];
  std::int32_t forwardNotify;  // 72
  std::int32_t unused76[3];
  std::int32_t roomWord76;     // 88
  std::int32_t unused92[4];
};
static_assert(sizeof(EnterRequest) == 108 && offsetof(EnterRequest, roomWord76) == 88);

struct EnterMatchRequest {
  std::int32_t userId;      // 0
  std::int32_t userFlags;   // 4
  std::int32_t gameId;      // 8
  std::int32_t matchId;     // 12
  std::int32_t roomId;      // 16
  std::int32_t tableNo;     // 20
  std::int32_t chairNo;     // 24
  char machineId[32];       // 28
  std::int32_t lookOn;      // 60
  std::int32_t roomWord74;  // 64
  std::int32_t roomWord76;  // 68
  std::int32_t unused72[26];
};
static_assert(sizeof(EnterMatchRequest) == 176 && offsetof(EnterMatchRequest, roomWord76) == 68);

struct LeaveRecord {
  std::int32_t userId;        // 0: the leaving user
  std::int32_t roomId;        // 4
  std::int32_t tableNo;       // 8
  std::int32_t chairNo;       // 12: the leaving user's chair
  std::int32_t otherUser;     // 16: 1 when the leaving user is not the own user
  std::int32_t ownTableNo;    // 20
  std::int32_t ownChairNo;    // 24
  std::int32_t ownUserId;     // 28
  char machineId[32];         // 32
  std::int32_t unused64[8];
};
static_assert(sizeof(LeaveRecord) == 96 && offsetof(LeaveRecord, machineId) == 32);

constexpr std::int32_t DEPOSIT_SAVE = 1;  // into the safe box
constexpr std::int32_t DEPOSIT_TAKE = 2;  // out of the safe box

struct DepositRecord {
  std::int32_t userId;     // 0
  std::int32_t gameId;     // 4
  std::int32_t roomId;     // 8
  std::int32_t tableNo;    // 12
  std::int32_t chairNo;    // 16
  std::int32_t amount;     // 20
  std::int32_t answer;     // 24: the protection answer (taking only)
  std::int32_t unused28[5];
  char machineId[32];      // 48
  std::int32_t silver;     // 80: the own player's silver
  std::int32_t direction;  // 84
  std::int32_t unused88[6];
};
static_assert(sizeof(DepositRecord) == 112 && offsetof(DepositRecord, direction) == 84);

// The answer to the safe-box opening (read by the safe-box dialog).
struct SafeBoxInfo {
  std::int32_t words[8];
};
static_assert(sizeof(SafeBoxInfo) == 32);

constexpr std::size_t PROTECTION_REPLY_SIZE = 24;
constexpr std::size_t RELIEF_CONFIG_SIZE = 124;

// A zeroed record of a request, filled word by word.
class RequestRecord {
 public:
  explicit RequestRecord(std::size_t size) : bytes_(size, 0) {}
  void PutWord(std::size_t offset, std::int32_t value);
  // At most maxChars bytes of the text and a NUL, inside a field of
  // fieldSize bytes.
  void PutText(std::size_t offset, std::size_t fieldSize, std::size_t maxChars, const char* text);
  // The four words of the table identity from offset 0.
  template <typename Host>
  void PutIdentity(const Host& host) {
    PutWord(0, host.GetUserID());
    PutWord(4, host.GetRoomID());
    PutWord(8, host.GetTableNO());
    PutWord(12, host.GetChairNO());
  }
  std::uint8_t* data() { return bytes_.data(); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// What the request builders read from the application and hand back to it.
// The application (CGameApp) is the one host; every reaction has an empty
// default.
class RequestHost {
 public:
  virtual ~RequestHost() = default;

  // ---- identity ----
  virtual std::int32_t GetUserID() const = 0;
  virtual std::int32_t GetRoomID() const = 0;
  virtual std::int32_t GetTableNO() const = 0;
  virtual std::int32_t GetChairNO() const = 0;
  virtual std::int32_t GetGameID() const = 0;
  virtual bool IsLookOn() const = 0;
  virtual std::int32_t GetMatchID() const = 0;
  virtual std::int32_t GetRoomConfigs() const = 0;
  virtual std::int32_t GetRoomWord74() const = 0;
  virtual std::int32_t GetRoomWord76() const = 0;
  // Command-line field 10, the window title.
  virtual std::string GetTitleText() const = 0;
  virtual void GetMachineID(char out[MACHINE_ID_SIZE]) const { GetUniqueID(out); }
  // The own user's record; null when it is not in the user table.
  virtual const UserInfo* FindOwnUser() const = 0;
  // The chair of a user of the table (-1 when absent).
  virtual std::int32_t GetUserChairNO(std::int32_t userId) const = 0;
  virtual void ConvertUserRecord(ServerPlayerRecord& out, const UserInfo& user) const = 0;
  virtual int ShouldForwardNotify() const { return 0; }
  virtual bool HasRoomConfigBit24() const = 0;
  virtual bool IsRandomTableRoom() const = 0;

  // ---- what the replies change ----
  virtual void SetRoomOptions(std::int32_t /*options*/) {}
  virtual void SetRejoined(bool /*rejoined*/) {}
  // The game layer's buffers for the enter replies; null copies nothing.
  virtual std::uint8_t* GetGameDataPtrA(std::size_t* capacity) {
    *capacity = 0;
    return nullptr;
  }
  virtual std::uint8_t* GetGameDataPtrB(std::size_t* capacity) {
    *capacity = 0;
    return nullptr;
  }
  virtual void ApplyTablePlayers(const void* /*data*/, std::size_t /*length*/) {}
  virtual void RelayEvent11(const void* /*data*/, std::size_t /*length*/) {}
  virtual void RelayEvent12(const void* /*data*/, std::size_t /*length*/) {}
  virtual void RelayEvent13(const void* /*data*/, std::size_t /*length*/) {}
  // The match replies (210500 ... 210540 but 210530).
  virtual void ShowMatchBoard(std::uint32_t /*reply*/, const void* /*data*/, std::size_t /*length*/) {}
  virtual void ShowTextAndClose(const std::string& /*text*/) {}
  virtual void OnSilverBelowMin(const void* /*data*/, std::size_t /*length*/) {}
  virtual void OnSilverAboveMax(const void* /*data*/, std::size_t /*length*/) {}
  virtual void AppendChatText(const std::string& /*text*/) {}
  // The table view's start handling (the server accepted a start).
  virtual void OnStartAccepted() {}
};

// The texts of the safe-box codes (always a text) and of the general
// error codes (only the listed ones change the text).
void GetSafeBoxErrorText(std::string& text, std::uint32_t code);
void GetErrorText(std::string& text, std::uint32_t code);
