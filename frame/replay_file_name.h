// Texts that name a folder or a file of a saved replay.
#pragma once

#include <string>

// The text as one path component: separators ("/" and "\" standing alone,
// never the second byte of a GBK character), NUL and control characters
// are dropped; "." and ".." give an empty part.
std::string ReplayPathPart(const std::string& text);
