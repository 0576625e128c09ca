// Opening a page in the user's browser: only http and https addresses, handed
// to the desktop's opener as one argument, never through a shell. Opening a
// folder in the desktop's file manager: only an absolute path that names an
// existing folder (a file is never opened, so never run). Tests install
// openers that record instead.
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

// Opens the folder (a GBK path, absolute); false when the path is not
// absolute, names no existing folder, or the opener cannot be started.
bool OpenFolder(const std::string& path);

// Replaces the folder opener for this process (null restores the desktop's);
// it is called only for paths that passed the checks.
void SetFolderOpener(UrlOpener opener);

}  // namespace port
