// Opening a page in the user's browser: only http and https addresses, handed
// to the desktop's opener as one argument, never through a shell. Tests
// install an opener that records instead.
#pragma once

#include <functional>
#include <string>

namespace port {

// Whether the text is an http or https address without control characters.
bool IsWebUrl(const std::string& url);

// Opens the address; false when it is not a web address or the opener
// cannot be started.
bool OpenWebUrl(const std::string& url);

using UrlOpener = std::function<bool(const std::string& url)>;
// Replaces the opener for this process (null restores the desktop's).
void SetUrlOpener(UrlOpener opener);

}  // namespace port
