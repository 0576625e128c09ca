// Writes skin resource packages (".qmr", layout in engine/media/qmr_package.h):
// the 176-byte header with both counts, the 32-byte entry table, then each
// entry's bytes in the order added.
//
// An entry is named by the text its key is made from: the resource name
// joined to its category suffix ("btnThrow.imge"), exactly as the resource
// module makes keys when it looks a resource up. The same key may be added
// twice (readers keep the first); a skin build refuses that through
// FirstDuplicate before it writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/name_hash.h"

namespace packaging {

class QmrWriter {
 public:
  // keyText is the name joined to its suffix ("btnThrow.imge"), ext the
  // source extension (".png") whose hash becomes the entry's type.
  QmrWriter& Add(const std::string& keyText, const std::string& ext, std::string bytes);
  // The entry of a resource file name + ext ("btnThrow" + ".pps" is stored
  // under "btnThrow.imge"); false, with nothing added, for an extension of no
  // category.
  bool AddResource(const std::string& name, const std::string& ext, std::string bytes);

  // The package's bytes; empty when an offset or size would not fit the
  // format's 32-bit fields.
  std::string Build() const;
  // The key text of the first entry whose key an earlier entry already has.
  std::optional<std::string> FirstDuplicate() const;

  std::size_t Count() const { return items_.size(); }
  const std::string& KeyTextAt(std::size_t i) const { return items_[i].keyText; }

 private:
  struct Item {
    std::string keyText, ext, bytes;
  };
  std::vector<Item> items_;
};

// The key of a key text ("btnThrow.imge").
ResourceKey KeyOfText(const std::string& keyText);
// Stores value little-endian at bytes[at..at+3].
void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value);

// Writes bytes to a temporary file beside path and renames it over path, so
// that an interrupted write never leaves a partial file under the name.
// path is native. False with a reason in error.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace packaging
