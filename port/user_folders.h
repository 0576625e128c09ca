// Per-user folders outside the program folder: the configuration folder
// (what Windows kept in its system folder: the platform's shared ini) and
// the runtime folder (sockets of the windows other processes address).
#pragma once

#include <string>

namespace port {

// The per-user configuration folder, ending with '/': KSL_CONFIG_DIR when
// set, else $XDG_CONFIG_HOME/ksl-client/, else ~/.config/ksl-client/. It is
// not created here; writing a file into it creates it.
std::string UserConfigFolder();
// Overrides it for this process (tests); an empty text goes back to the
// default.
void SetUserConfigFolder(std::string folder);

// The per-user runtime folder, ending with '/', created with mode 0700 when
// missing: KSL_RUNTIME_DIR when set, else $XDG_RUNTIME_DIR/ksl-client/, else
// /tmp/ksl-client-<uid>/. A folder that exists must belong to this user; its
// mode is narrowed to 0700. Empty when no safe folder can be had.
std::string RuntimeFolder();
void SetRuntimeFolder(std::string folder);

}  // namespace port
