// The client's one rules engine. It is built during static initialisation,
// before the application starts, with the game's parameters; building it
// installs the game's suit, rank and order functions into CardFunctions for
// the whole process. It is destroyed at exit.
//
// It lives in a file of its own so that only programs that use it get it
// (and the game's card model with it).
#include "rules/pemk_table.h"

namespace {

// Least number of consecutive groups that make a run, per group size: runs
// of pairs and of triples need two.
constexpr std::int32_t kRunMinGroups[RUN_TABLE_SIZE] = {0, 0, 2, 2};

}  // namespace

CPeMkTable g_PeMkTable(-1, -1, 1, 4, 0, 0, 3, 108, 2, 30, 4, 64, 14, 17, kRunMinGroups, 25, 4, 2, 400, 0, 100, 10, 10,
                       30, 0, 80, 1, 13, PeMkCardSuit, PeMkCardRank, PeMkCardOrder);
