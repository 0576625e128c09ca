// The client's one rules engine. It is built during static initialisation,
// before the application starts, as the game's table; building it installs
// the game's suit, rank and order functions into CardFunctions for the whole
// process. It is destroyed at exit.
//
// It lives in a file of its own so that only programs that use it get it
// (and the game's card model with it).
#include "rules/pemk_table.h"

CPeMkTable g_PeMkTable(PeMkTableSetup());
