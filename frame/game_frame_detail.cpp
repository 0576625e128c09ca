// The detail board of CGameFrame: character pictures.
#include "engine/core/image_desc.h"
#include "engine/host/kestrion_wnd.h"
#include "engine/media/paint_module.h"
#include "frame/game_frame.h"
#include "frame/game_frame_app.h"
#include "frame/player_detail.h"
#include "port/files.h"

namespace {

// The paint module and the platform's character folders of a frame scene.
class FrameCharacterImages : public CharacterImageSource {
 public:
  FrameCharacterImages(Widget& widget, const CClientSettings& settings) : widget_(widget), settings_(settings) {}

  bool IsImageKnown(const char* name) override {
    PaintModule* paint = widget_.GetPaintModule();
    if (!paint) return false;
    ImageInfo info;
    paint->GetImageInfo(&info, name, 0);
    return info.desc != nullptr;
  }
  bool FileExists(const std::string& path) override {
    bool directory = false;
    return port::PathExists(path, &directory) && !directory;
  }
  void AddImageFile(const std::string& path, const char* name) override {
    widget_.AddResourceFile(path.c_str(), name);
  }
  std::string GetCharacterDir(std::int32_t character) override { return settings_.GetCharacterDir(character); }

 private:
  Widget& widget_;
  const CClientSettings& settings_;
};

}  // namespace

std::string CGameFrame::BuildCharacterImagePath(std::int32_t character, int sizeKind) {
  FrameCharacterImages images(*this, App().Settings());
  return FindCharacterImage(images, character, sizeKind);
}

std::string GetCharacterImagePath(const CKestrionWnd* mainWnd, std::int32_t character, int sizeKind) {
  auto* frame = mainWnd ? dynamic_cast<CGameFrame*>(mainWnd->GetRoot()) : nullptr;
  return frame ? frame->BuildCharacterImagePath(character, sizeKind) : std::string();
}
