/*
 * Maps room kinds to names and back through one table, whose order must match the RoomKind values
 * that index it.
 */
#include "tools/table/room_kinds.h"

namespace {

constexpr const char* kKindNames[] = {"normal", "bidding", "silver", "match"};

}  // namespace

const char* RoomKindName(RoomKind kind) { return kKindNames[static_cast<int>(kind)]; }

bool ParseRoomKind(const std::string& name, RoomKind& out) {
  for (int k = 0; k < 4; ++k)
    if (name == kKindNames[k]) return out = static_cast<RoomKind>(k), true;
  return false;
}
