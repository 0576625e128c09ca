// The client's settings of its game connection, section [Network] of the
// client ini:
//
//   NoticeQueueCount  notices received and not yet handled, at most (256)
//   NoticeQueueBytes  their bytes at most (4194304); once either is reached
//                     the connection reads nothing more until the window
//                     has handled some, so a server that floods is slowed
//                     by TCP instead of filling the client's memory
//   FrameTimeout      seconds a frame (or a message of several) may stay
//                     received in part (30)
//   SendTimeout       seconds the client's sent bytes may stay untaken by
//                     the server (30): a server that stopped reading
//   PeerTimeout       seconds within which the system's keep-alive probes
//                     find a server that is gone (30); a server that is
//                     there but has nothing to say keeps the connection
//
// Past a limit the connection ends as a lost connection does (logged, the
// disconnect box). A value out of its range is logged and the default
// taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ksl_notice_budget.h"
#include "platform/ksl_socket.h"

constexpr const char* KSL_NETWORK_SECTION = "Network";
constexpr std::size_t KSL_DEFAULT_NOTICE_COUNT = 256;
constexpr std::size_t KSL_DEFAULT_NOTICE_BYTES = std::size_t{4} << 20;
constexpr std::uint32_t KSL_DEFAULT_LIVENESS_SECONDS = 30;

struct KslNetworkSettings {
  KslNoticeLimits notices{KSL_DEFAULT_NOTICE_COUNT, KSL_DEFAULT_NOTICE_BYTES};
  KslLiveness liveness{KSL_DEFAULT_LIVENESS_SECONDS * 1000, KSL_DEFAULT_LIVENESS_SECONDS * 1000,
                       KSL_DEFAULT_LIVENESS_SECONDS * 1000};
};

// The settings of the ini file (the defaults for what it lacks).
KslNetworkSettings KslReadNetworkSettings(const std::string& iniPath);
