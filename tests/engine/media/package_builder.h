// Skin package images for the tests, made by the project's package writer.
// Tests patch the result with PutLe32 to make malformed packages.
#pragma once

#include <cstddef>

#include "tools/packaging/qmr_writer.h"

namespace media_test {

using packaging::KeyOfText;
using packaging::PutLe32;
using PackageBuilder = packaging::QmrWriter;

// Where the fields of entry i lie in a package.
inline std::size_t EntryAt(std::size_t i) { return 176 + 32 * i; }
constexpr std::size_t kEntryCountAt = 100;
constexpr std::size_t kTableEntryCountAt = 104;
constexpr std::size_t kOffsetField = 12;
constexpr std::size_t kSizeField = 16;

}  // namespace media_test
