/*
 * Asks the current window back end afresh on each call and caches nothing.
 */
#include "port/key_state.h"

#include "port/window_backend.h"

namespace port {

std::uint32_t HeldModifierKeys() { return CurrentWindowBackend().ModifiersHeld(); }

bool IsControlKeyHeld() { return (HeldModifierKeys() & kModControl) != 0; }

}  // namespace port
