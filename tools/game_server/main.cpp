// game_server: the local game-server stand-in as a program.
//
//   game_server [--port N] [--port-file FILE] [--ini FILE] [--version MAJOR.MINOR]
//               [--message-limit BYTES] [--socks4a PORT] [--table-ini FILE]
//               [--safebox-ini FILE]
//               [--robot-delay MS] [--trick-pause MS] [--first-trick-pause MS] [--seed N] [--deal FILE]
//               [--every-round] [--show-chance PERCENT] [--long-leads] [--rounds N] [--bidding]
//               [--server-dir DIR] [--no-rounds] [--notice ID:HEX]...
//               [--stage-file FILE] [--drop-at STAGE]
//               [--flood chat|notice:SECONDS[@STAGE]] [--stall-at STAGE]
//               [--deaf-at STAGE] [--garble-at STAGE] [--close-at STAGE]
//
// --port           loopback port to listen on (21548 by default; 0 = any free one)
// --port-file      once listening, write the port (a line) into this file
// --ini            ini file whose [Server] ChannelKey gives the channel key
//                  (the client's own ini, so that both ends agree); the
//                  server refuses to start when the key cannot be read
// --version        the version the version check answers (2.2 by default)
// --message-limit  the most one request may join to (1048576 by default)
// --socks4a        also run a SOCKS4/4a relay on this loopback port
// --table-ini      ini file of the table clients enter (tools/table; the
//                  lobby stand-in's own); its room's kind sets how the table
//                  plays (a bidding room bids, a match room plays a match,
//                  a room with silver limits checks them at a start)
// --safebox-ini    ini file of the safe box ([SafeBox], see safe_box_requests.h;
//                  the own player's silver is the table's unless it says)
// --robot-delay    milliseconds before each robot action (800 by default)
// --trick-pause    milliseconds more before a robot leads after a complete
//                  trick (0 by default)
// --first-trick-pause  the same after a round's first trick (by default the
//                  --trick-pause)
// --seed           the deals follow this seed (else the table shuffles)
// --deal           the first deal: 108 card ids in deal order, separated
//                  by white space or commas
// --every-round    the --deal for every round, not the first only
// --show-chance    percent of the times a robot shows a trump when it can
//                  (60 by default)
// --long-leads     a robot leads its longest shape whenever it has one (short
//                  rounds)
// --rounds         rounds to play, then the table waits (0: no limit)
// --bidding        the table bids for the contract and calls with level cards
// --server-dir     the folder of the table's server ini "PeMkSvr.ini" (its
//                  phase times and match settings); the server's log lines
//                  go there too ("Server" and the date, ".log")
// --no-rounds      answer the framework's requests only, play no rounds
// --notice         a notice (id, then its body in hexadecimal digits, which
//                  may be none) sent to each session once it has entered
//                  the table; may be given several times, sent in order
// --stage-file     append a line per stage of the rounds to this file
//                  (stage_signals.h: entered, dealt, shown, trick, over, left)
// --drop-at        at this stage (one of those names) drop every client's
//                  connection and stop listening, as a failing server would
// --flood, --stall-at, --deaf-at, --garble-at, --close-at
//                  misbehave on purpose from a stage, or from "connected"
//                  (each client at once): misbehaviour.h
//
// It prints "listening on PORT" (and "socks4a relay on PORT") once ready
// and runs until interrupted or terminated.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ksl_log.h"
#include "port/files.h"
#include "port/process.h"
#include "rules/pemk_cards.h"
#include "tools/game_server/game_server.h"
#include "tools/game_server/misbehaviour.h"
#include "tools/game_server/safe_box_requests.h"
#include "tools/game_server/silver_limits.h"
#include "tools/game_server/socks4a_relay.h"
#include "tools/game_server/stage_signals.h"

namespace {

bool ParsePort(const char* text, std::uint16_t& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end || v < 0 || v > 65535) return false;
  out = static_cast<std::uint16_t>(v);
  return true;
}

bool ParseVersion(const char* text, int& major, int& minor) {
  return std::sscanf(text, "%d.%d", &major, &minor) == 2 && major >= 0 && minor >= 0;
}

bool ParseLimit(const char* text, std::size_t& out) {
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (!end || *end || *text == '-' || v < KSL_MIN_MESSAGE_LIMIT || v > (std::size_t{1} << 30)) return false;
  out = static_cast<std::size_t>(v);
  return true;
}

bool ParseCount(const char* text, std::uint32_t& out) {
  char* end = nullptr;
  unsigned long v = std::strtoul(text, &end, 10);
  if (!end || *end || *text == '-' || v > 0x7fffffffUL) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

// 108 card ids, each once.
bool ReadDeal(const std::string& path, std::vector<CardId>& deck) {
  std::string text;
  if (!port::ReadWholeFile(path, text)) return false;
  for (char& ch : text)
    if (ch == ',') ch = ' ';
  std::istringstream in(text);
  std::vector<bool> seen(PEMK_CARDS, false);
  long id;
  while (in >> id) {
    if (id < 0 || id >= PEMK_CARDS || seen[static_cast<std::size_t>(id)]) return false;
    seen[static_cast<std::size_t>(id)] = true;
    deck.push_back(static_cast<CardId>(id));
  }
  return in.eof() && deck.size() == PEMK_CARDS;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// "ID:HEX": a notice id and its body (whole bytes, at most `limit` of them).
bool ParseNotice(const char* text, std::size_t limit, std::pair<std::uint32_t, std::vector<std::uint8_t>>& out) {
  const char* colon = std::strchr(text, ':');
  if (!colon) return false;
  const std::string id(text, colon);
  std::uint32_t noticeId = 0;
  if (id.empty() || !ParseCount(id.c_str(), noticeId)) return false;
  const std::string hex = colon + 1;
  if (hex.size() % 2 != 0 || hex.size() / 2 > limit) return false;
  std::vector<std::uint8_t> body;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    body.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  out = {noticeId, std::move(body)};
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: game_server [--port N] [--port-file FILE] [--ini FILE] [--version MAJOR.MINOR]\n"
               "                   [--message-limit BYTES] [--socks4a PORT] [--table-ini FILE]\n"
               "                   [--safebox-ini FILE]\n"
               "                   [--robot-delay MS] [--trick-pause MS] [--first-trick-pause MS]\n"
               "                   [--seed N] [--deal FILE] [--every-round] [--show-chance PERCENT] [--long-leads]\n"
               "                   [--rounds N] [--bidding]\n"
               "                   [--server-dir DIR] [--no-rounds] [--notice ID:HEX]...\n"
               "                   [--stage-file FILE] [--drop-at STAGE]\n"
               "                   [--flood chat|notice:SECONDS[@STAGE]] [--stall-at STAGE]\n"
               "                   [--deaf-at STAGE] [--garble-at STAGE] [--close-at STAGE]\n");
  return 2;
}

constexpr const char* kStages[] = {"entered", "dealt", "shown", "trick", "over", "left"};
constexpr unsigned kStagePollMs = 20;

// Until a stop signal: the stages into the file as the table reaches them,
// the misbehaviours started at theirs (once each), and the connections
// dropped at `dropAt`.
void WatchStages(GameServer& server, const std::string& file, const std::string& dropAt,
                 std::vector<Misbehaviour> atStages) {
  StageTracker tracker;
  bool watching = true;
  for (;;) {
    // The look after the stop signal writes what happened since the last
    // poll too (a client that left just before the stop).
    const bool stopping = port::StopSignalArrived(kStagePollMs);
    for (const std::string& line : watching ? tracker.Update(server.Round()) : std::vector<std::string>{}) {
      if (!file.empty()) port::AppendToFile(file, line + "\n");
      for (auto m = atStages.begin(); m != atStages.end();) {
        if (!StageTracker::IsStage(line, m->at)) {
          ++m;
          continue;
        }
        server.Misbehave(*m);
        m = atStages.erase(m);
      }
      if (!dropAt.empty() && StageTracker::IsStage(line, dropAt)) {
        std::printf("dropping every connection at \"%s\"\n", line.c_str());
        std::fflush(stdout);
        server.Stop();
        if (!file.empty()) port::AppendToFile(file, "dropped\n");
        watching = false;
        break;
      }
    }
    if (stopping) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  GameServerConfig config;
  SafeBoxSettings safeBox;
  bool relay = false;
  std::uint16_t relayPort = 0;
  std::string portFile, stageFile, dropAt, safeBoxIni;
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    if (option == "--bidding") {
      config.round.bidding = true;
      continue;
    }
    if (option == "--no-rounds") {
      config.playRounds = false;
      continue;
    }
    if (option == "--every-round") {
      config.round.everyRound = true;
      continue;
    }
    if (option == "--long-leads") {
      config.round.longLeads = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    const int misbehaviour = ParseMisbehaviourOption(option, value, config.misbehaviours);
    if (misbehaviour < 0) return Usage();
    if (misbehaviour > 0) continue;
    if (option == "--port") {
      if (!ParsePort(value, config.port)) return Usage();
    } else if (option == "--port-file") {
      portFile = value;
    } else if (option == "--ini") {
      if (!KslLoadChannelKey(value, config.channelKey)) {
        std::fprintf(stderr, "game_server: no channel key in %s ([%s] %s, 32 hexadecimal digits)\n", value,
                     KSL_CHANNEL_KEY_SECTION, KSL_CHANNEL_KEY_NAME);
        return 1;
      }
    } else if (option == "--message-limit") {
      if (!ParseLimit(value, config.messageLimit)) return Usage();
      config.sendQueueLimit = 4 * config.messageLimit;
    } else if (option == "--version") {
      if (!ParseVersion(value, config.versionMajor, config.versionMinor)) return Usage();
    } else if (option == "--table-ini") {
      if (!ReadTableSeating(value, config.table)) {
        std::fprintf(stderr, "game_server: cannot read the table from %s\n", value);
        return 1;
      }
    } else if (option == "--safebox-ini") {
      safeBoxIni = value;
    } else if (option == "--robot-delay") {
      if (!ParseCount(value, config.round.robotDelayMs)) return Usage();
    } else if (option == "--trick-pause") {
      if (!ParseCount(value, config.round.trickPauseMs)) return Usage();
    } else if (option == "--first-trick-pause") {
      if (!ParseCount(value, config.round.firstTrickPauseMs)) return Usage();
    } else if (option == "--show-chance") {
      std::uint32_t chance = 0;
      if (!ParseCount(value, chance) || chance > 100) return Usage();
      config.round.showChance = static_cast<std::int32_t>(chance);
    } else if (option == "--seed") {
      if (!ParseCount(value, config.round.seed)) return Usage();
    } else if (option == "--rounds") {
      std::uint32_t rounds = 0;
      if (!ParseCount(value, rounds)) return Usage();
      config.round.roundLimit = static_cast<std::int32_t>(rounds);
    } else if (option == "--deal") {
      if (!ReadDeal(value, config.round.deck)) {
        std::fprintf(stderr, "game_server: %s does not hold the 108 cards once each\n", value);
        return 1;
      }
    } else if (option == "--server-dir") {
      std::string folder = value;
      if (!folder.empty() && folder.back() != '/') folder += '/';
      port::SetProgramFolder(folder);
      KslLogInit("Server", KSL_LOG_FILE | KSL_LOG_CRLF);
    } else if (option == "--notice") {
      std::pair<std::uint32_t, std::vector<std::uint8_t>> notice;
      if (!ParseNotice(value, config.messageLimit, notice)) return Usage();
      config.enterNotices.push_back(std::move(notice));
    } else if (option == "--stage-file") {
      stageFile = value;
    } else if (option == "--drop-at") {
      dropAt = value;
      if (std::find(std::begin(kStages), std::end(kStages), dropAt) == std::end(kStages)) return Usage();
    } else if (option == "--socks4a") {
      if (!ParsePort(value, relayPort)) return Usage();
      relay = true;
    } else {
      return Usage();
    }
  }

  // The own player's silver is the table's unless the safe box's file says.
  safeBox.silver = config.table.silver;
  if (!safeBoxIni.empty() && !ReadSafeBoxSettings(safeBoxIni, safeBox)) {
    std::fprintf(stderr, "game_server: cannot read the safe box from %s\n", safeBoxIni.c_str());
    return 1;
  }
  if (config.table.roomKind == RoomKind::kBidding) config.round.bidding = true;

  port::BlockStopSignals();
  GameServer server(config);
  RegisterSilverLimits(server.dispatcher(), config.table, RegisterSafeBoxRequests(server.dispatcher(), safeBox));
  if (!server.Start()) {
    std::fprintf(stderr, "game_server: cannot listen on 127.0.0.1:%d\n", config.port);
    return 1;
  }
  std::printf("listening on %d\n", server.port());
  if (!portFile.empty() && !port::WriteWholeFile(portFile, std::to_string(server.port()) + "\n")) {
    std::fprintf(stderr, "game_server: cannot write the port to %s\n", portFile.c_str());
    server.Stop();
    return 1;
  }
  Socks4aRelay socks;
  if (relay) {
    if (!socks.Start(relayPort)) {
      std::fprintf(stderr, "game_server: cannot run the socks4a relay on 127.0.0.1:%d\n", relayPort);
      return 1;
    }
    std::printf("socks4a relay on %d\n", socks.port());
  }
  std::fflush(stdout);
  std::vector<Misbehaviour> atStages;
  for (const Misbehaviour& m : config.misbehaviours)
    if (m.at != MISBEHAVE_CONNECTED) atStages.push_back(m);
  if (stageFile.empty() && dropAt.empty() && atStages.empty())
    port::WaitForStopSignal();
  else
    WatchStages(server, stageFile, dropAt, atStages);
  socks.Stop();
  server.Stop();
  return 0;
}
