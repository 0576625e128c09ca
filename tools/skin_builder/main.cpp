// skin_builder --program FOLDER [--platform FOLDER]
//
// Writes the client's skin packages, skin ini and dialog bitmap into
// FOLDER/skins and, with --platform, the player figures into the platform's
// character folder.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/skin_builder/skin_builder.h"

int main(int argc, char** argv) {
  std::string program, platform;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
      program = argv[++i];
    } else if (!std::strcmp(argv[i], "--platform") && i + 1 < argc) {
      platform = argv[++i];
    } else {
      std::fprintf(stderr, "usage: skin_builder --program FOLDER [--platform FOLDER]\n");
      return 2;
    }
  }
  if (program.empty()) {
    std::fprintf(stderr, "usage: skin_builder --program FOLDER [--platform FOLDER]\n");
    return 2;
  }
  std::string error;
  if (!skin::BuildSkin(program, platform, error)) {
    std::fprintf(stderr, "skin_builder: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
