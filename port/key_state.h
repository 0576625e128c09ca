// The keys held now, as the window layer's back end sees them: what a key
// handler asks when Ctrl turns a letter into a command. The headless back
// end answers what a test set with HeadlessWindowBackend::SetModifiers.
#pragma once

#include <cstdint>

namespace port {

// The kMod keys (port/window_backend.h) held now.
std::uint32_t HeldModifierKeys();
bool IsControlKeyHeld();

}  // namespace port
