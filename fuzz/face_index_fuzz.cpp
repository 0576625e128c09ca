// Face index texts from a skin: split into faces, each bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "panels/face_index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<FaceItem> faces = ParseFaceIndex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (faces.size() > kMaxIndexFaces) std::abort();
  for (const FaceItem& face : faces)
    if (face.name.size() > kMaxFaceIndexNameBytes || face.text != "#" + face.name) std::abort();
  return 0;
}
