/*
 * Reads the notice queue's limits and the three timeouts from the ini file into one settings
 * structure. Each number passes through ReadRanged, whose lower bounds are all above zero, so the
 * casts to unsigned types cannot turn a negative setting into a huge limit.
 */
#include "platform/network_settings.h"

#include "platform/ksl_log.h"
#include "port/profile.h"

namespace {

constexpr int kMaxNoticeCount = 100000;
constexpr int kMinNoticeBytes = 64 * 1024;
constexpr int kMaxNoticeBytes = 1 << 30;
constexpr int kMaxLivenessSeconds = 3600;

// [Network] key as a whole number in [low, high], else `def` (logged when
// the setting is there but out of range).
int ReadRanged(const std::string& iniPath, const char* key, int def, int low, int high) {
  const int value = port::GetProfileInt(KSL_NETWORK_SECTION, key, def, iniPath);
  if (value >= low && value <= high) return value;
  KslLog("setting [%s] %s = %d is out of its range %d..%d; %d is used", KSL_NETWORK_SECTION, key, value, low, high,
         def);
  // An outlying value is not moved to the nearest bound: FrameTimeout = 0 gives 30 seconds, not 1.
  return def;
}

std::uint32_t ReadSeconds(const std::string& iniPath, const char* key) {
  const int seconds = ReadRanged(iniPath, key, static_cast<int>(KSL_DEFAULT_LIVENESS_SECONDS), 1, kMaxLivenessSeconds);
  // The settings are in seconds and the structure in milliseconds; the largest, 3600 * 1000 =
  // 3600000, fits 32 bits easily.
  return static_cast<std::uint32_t>(seconds) * 1000u;
}

}  // namespace

KslNetworkSettings KslReadNetworkSettings(const std::string& iniPath) {
  KslNetworkSettings settings;
  settings.notices.count = static_cast<std::size_t>(
      ReadRanged(iniPath, "NoticeQueueCount", static_cast<int>(KSL_DEFAULT_NOTICE_COUNT), 1, kMaxNoticeCount));
  settings.notices.bytes = static_cast<std::size_t>(ReadRanged(
      iniPath, "NoticeQueueBytes", static_cast<int>(KSL_DEFAULT_NOTICE_BYTES), kMinNoticeBytes, kMaxNoticeBytes));
  settings.liveness.frameTimeoutMs = ReadSeconds(iniPath, "FrameTimeout");
  settings.liveness.sendTimeoutMs = ReadSeconds(iniPath, "SendTimeout");
  settings.liveness.peerTimeoutMs = ReadSeconds(iniPath, "PeerTimeout");
  return settings;
}
