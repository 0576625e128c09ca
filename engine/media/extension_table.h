// The category of a resource follows from the extension of its source file:
// images are ".imge", sounds ".sound", and so on. The category suffix is part
// of a resource's key ("btnThrow" from btnThrow.png is found under the key of
// "btnThrow.imge"), and skin packages are built with keys made the same way.
//
// The mapping exists in two forms that cover different extensions: a table
// of hashes that turns a type hash into a category hash (the category field
// of a resource record), and a text operation that appends the suffix to a
// name (the key). ".txt", ".doc", ".ini", ".qmi" and ".sound" have a suffix
// but no row in the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// One row: HashName of an extension (".png") and of its category (".imge").
struct ExtensionCategoryPair {
  std::uint32_t extension = 0;
  std::uint32_t category = 0;
};

constexpr std::size_t kExtensionCategoryRows = 32;
using ExtensionCategoryRows = std::array<ExtensionCategoryPair, kExtensionCategoryRows>;

// The 32 rows, filled from their texts.
ExtensionCategoryRows InitExtensionCategoryTable();
// The table, filled once before its first use and never changed afterwards.
const ExtensionCategoryRows& ExtensionCategoryTable();

// The category hash of an extension hash, or the argument itself when the
// table has no such extension.
std::uint32_t CategoryOfExtension(std::uint32_t typeHash);

// Appends the category suffix of ext (lower case with its dot, compared
// exactly) to name and answers 1; an extension in no group is appended
// itself and answers 0 (an empty one leaves the name as it was).
int AppendCategoryExtension(std::string& name, const std::string& ext);
