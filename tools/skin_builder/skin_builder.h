// Builds the client's skin: the packages of the manifest into the program
// folder's skins/ folder, the skin ini with the wait dialog's bitmap beside
// them, and the player figures into the platform's character folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/skin_builder/manifest.h"
#include "tools/skin_builder/raster.h"

namespace skin {

// The frames of a picture item as the package holds them (empty for a
// sound or text item), with their delays for an animation.
std::vector<Bitmap> ItemFrames(const SkinItem& item, std::vector<std::uint32_t>& delays);

// The file extension and bytes of one item; false with a reason when it
// cannot be made.
bool RenderItem(const SkinItem& item, std::string& ext, std::string& bytes, std::string& error);

// The bytes of one package; false with a reason for a duplicate key, an item
// that cannot be made or a package beyond the format's limits.
bool BuildPackage(const SkinPackage& package, std::string& bytes, std::string& error);

// Writes everything: programFolder/skins/..., platformFolder/Share/Image/
// Character/<id>/... (native folders; file names inside them are converted
// from GBK as the client converts them). Each file is written under a
// temporary name and renamed. False with a reason on the first failure.
bool BuildSkin(const std::string& programFolder, const std::string& platformFolder, std::string& error);

}  // namespace skin
